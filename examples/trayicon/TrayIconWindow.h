// The application's tiny window: what the icon is for, and buttons that do
// what the icon's menu does (Remove icon, Quit). Closing it only hides it;
// the application goes on with its icon.
#pragma once

#include <Window.h>

class TrayIconWindow : public BWindow {
public:
	TrayIconWindow();

	bool QuitRequested() override;
};
