// BScrollBar: a bar that shows which part of its target view is in sight
// and scrolls the target. Its value is the target's scroll position along
// the bar (Bounds().top for a vertical bar, Bounds().left for a horizontal
// one), always within the range [min, max]; setting it scrolls the target
// (target->ScrollTo). The proportion (0..1) is how much of the content the
// target shows at once; it sets the length of the thumb.
//
// The bar is B_V_SCROLL_BAR_WIDTH (vertical) or B_H_SCROLL_BAR_HEIGHT
// (horizontal) pixels thick in a scroll view; it takes whatever frame it is
// given. Along its length it has an arrow at each end, and between them the
// trough with the thumb. The user scrolls by
//   - a click on an arrow: one small step;
//   - a click in the trough beside the thumb: one big step towards the click;
//   - dragging the thumb: the value follows the pointer;
//   - the mouse wheel over the bar (or over a list it scrolls): three small
//     steps per notch (vertical bars take "be:wheel_delta_y", horizontal
//     ones "be:wheel_delta_x", falling back to the other delta when theirs
//     is zero).
// Holding the button on an arrow or in the trough repeats the step: after
// a first pause (kRepeatDelay) every kRepeatInterval, for as long as the
// pointer stays over the part pressed; in the trough the steps stop once
// the thumb has reached the pointer. The repeats are messages the bar posts
// to itself from a timer thread that the release (or losing the window, or
// the bar's end) stops.
// A bar whose range is empty (max <= min) is disabled: it draws no thumb and
// ignores the mouse.
//
// Programmatic changes (SetValue, SetRange) never send a message; the bar
// scrolls its target through ValueChanged, which subclasses may override.
// A target keeps its bars in step with its own scrolling; a BListView (with
// its rows) and a BTextView (with its text) also give them their range,
// proportion and steps. The two forget each other when either is
// destroyed. A target in a hidden window may leave that for later (see
// BView::_LayoutDeferred): the bar has it catch up before it tells its
// value, range, proportion, steps or whether it is enabled.
#pragma once

#include <InterfaceDefs.h>
#include <View.h>

#include <memory>


namespace bekit {
struct ScrollBarAccess;
}

inline constexpr float B_V_SCROLL_BAR_WIDTH = 14.0f;
inline constexpr float B_H_SCROLL_BAR_HEIGHT = 14.0f;

class BScrollBar : public BView {
public:
	BScrollBar(BRect frame, const char* name, BView* target, float min,
		float max, orientation direction);
	~BScrollBar() override;

	// Clamped to the range; scrolls the target when the value changes.
	void SetValue(float value);
	float Value() const;
	// Called after the value has changed; scrolls the target to it.
	virtual void ValueChanged(float newValue);

	// The visible share of the content, clamped to 0..1.
	void SetProportion(float proportion);
	float Proportion() const;

	// max below min is taken as min. The value is clamped into the new range
	// (which may scroll the target).
	void SetRange(float min, float max);
	void GetRange(float* min, float* max) const;

	// Arrow clicks and wheel notches move by the small step, page clicks by
	// the big one. Negative steps are taken as 0.
	void SetSteps(float smallStep, float bigStep);
	void GetSteps(float* smallStep, float* bigStep) const;

	// The view the bar scrolls; nullptr for none. By name: the first view of
	// that name in the bar's window (nothing outside a window).
	void SetTarget(BView* target);
	void SetTarget(const char* targetName);
	BView* Target() const { return fTarget; }

	orientation Orientation() const { return fOrientation; }
	// False while the range is empty.
	bool IsEnabled() const;

	void Draw(BRect updateRect) override;
	void MouseDown(BPoint where) override;
	void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage) override;
	void MouseUp(BPoint where) override;
	void MessageReceived(BMessage* message) override;
	void FrameResized(float newWidth, float newHeight) override;

	void DetachedFromWindow() override;

	// bekit: the parts of the bar. The arrows are squares at the two ends
	// (shorter when the bar is too short for both); the trough lies between
	// them; the thumb inside the trough.
	enum Part {
		kNoPart,
		kDecrementArrow,  // up / left
		kIncrementArrow,  // down / right
		kPageDecrement,   // trough before the thumb
		kPageIncrement,   // trough after the thumb
		kThumb
	};
	// bekit: the shortest thumb, in pixels along the bar.
	static constexpr float kMinThumbLength = 14.0f;
	// bekit: how a held button repeats (microseconds).
	static constexpr bigtime_t kRepeatDelay = 300000;
	static constexpr bigtime_t kRepeatInterval = 50000;

private:
	friend struct bekit::ScrollBarAccess;

	// The parts in the bar's own coordinates (the thumb an invalid
	// rectangle while the bar is disabled), and the part under a point.
	BRect _ArrowFrame(Part arrow) const;
	BRect _TroughFrame() const;
	BRect _ThumbFrame() const;
	Part _PartAt(BPoint where) const;
	// For tests, other timing for the presses that follow (0, 0: back to
	// the above).
	static void _SetRepeatTiming(bigtime_t delay, bigtime_t interval);
	// Whether a held press is repeating (its timer runs).
	bool _IsRepeating() const { return fRepeater != nullptr; }

	// Length of the bar along its orientation (pixels) and the coordinate
	// of a point along it.
	float _Length() const;
	float _Along(BPoint point) const;
	// The thumb's extent along the bar: first pixel and length.
	void _ThumbExtent(float* start, float* length) const;
	void _DragTo(float along);
	void _LinkTarget(BView* target);
	// Has the target do the measuring it left for later, if any.
	void _SettleTarget() const;
	void _UnlinkTarget();
	// One step of the pressed part; false when it has nothing to do.
	// Scrolls as a mouse wheel turned by `delta` notches would.
	void _Wheel(float delta);
	bool _Step(Part part);
	void _StartRepeat();
	void _StopRepeat();
	void _Repeat();

	BView* fTarget = nullptr;
	// The target, which knows its bars (BView::_AttachScrollBar); cleared
	// by a target that goes first.
	BView* fLinked = nullptr;
	orientation fOrientation;
	float fMin;
	float fMax;
	float fValue;
	float fProportion = 0;
	float fSmallStep = 1;
	float fBigStep = 10;

	// Mouse tracking while the primary button is held.
	Part fPressed = kNoPart;
	// Where a drag of the thumb began (along the bar) and the value then.
	float fDragStartAlong = 0;
	float fDragStartValue = 0;
	// Where the pointer is while a press repeats (the bar's coordinates).
	BPoint fPointer;
	struct Repeater;
	std::unique_ptr<Repeater> fRepeater;
	uint32 fRepeatSerial = 0;

	friend class BView;
};
