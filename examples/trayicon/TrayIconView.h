// The icon: a view that draws itself at whatever size the tray gives it
// (an orange acorn-like disc on blue), and answers presses: the primary
// button shows the application's window, the secondary one opens a pop-up
// menu (Show window, Remove icon, Quit) whose messages go to the
// application.
#pragma once

#include <View.h>

// The commands of the icon's menu and window.
enum {
	kMsgShowWindow = 'tShw',
	kMsgRemoveIcon = 'tRmv',
};

class TrayIconView : public BView {
public:
	TrayIconView();

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void FrameResized(float width, float height) override;

	// The colours it draws, which tests look for.
	static const rgb_color kBackground;
	static const rgb_color kDisc;
};
