// The data-item editor: keeping the data controls and the data item loaded
// in them in step, and the commands on the data list.
#include "app/PBKWindow.h"

// Filled by the data item editor work.
void
PBKWindow::saveItemSettings()
{
}

// Filled by the data item editor work.
void
PBKWindow::clearItemSettings()
{
}

// Filled by the data item editor work.
void
PBKWindow::updateSelectedItem()
{
}

// Filled by the data item editor work.
void
PBKWindow::recallItemSettings()
{
}

// "ndat". Filled by the data item editor work.
void
PBKWindow::newDataItem()
{
}

// "remd". Filled by the data item editor work.
void
PBKWindow::removeSelectedItem()
{
}
