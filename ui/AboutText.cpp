/*
 * Defines the About box text as one array that buildViews hands to the text view. Adjacent
 * literals join with nothing between them, so wrapped lines need their trailing space.
 */
#include "AboutText.h"

const char kAboutText[] =
	"Pelbrook v1.01 by the Pelbrook developers.\n"
	"\n"
	"Pelbrook configures a list of BMessages that make applications show "
	"their icons in the Deskbar again. It complements a tool that reloads "
	"icons which cannot be reloaded from the command line.\n"
	"\n"
	"Settings for BeAIM and GimICQ are included. If you know the BMessages "
	"that reload the icons of other applications, please send them to the "
	"Pelbrook developers, as the project's README describes, and they will "
	"be added as included settings.\n"
	"\n"
	"The newest version can be found at the project's home, which its "
	"README names.";
