// ScrollViewCorner: the piece that fills the square between a scroll view's
// vertical and horizontal bars: a raised panel in the scroll bars' look with
// a grip of three diagonal ridges. It follows its parent's right and bottom
// edges, as the bars do, and takes no input.
#pragma once

#include <View.h>

class ScrollViewCorner : public BView {
public:
	explicit ScrollViewCorner(BRect frame);
	~ScrollViewCorner() override;

	void Draw(BRect updateRect) override;
};
