// The scroll bar: value, range and proportion, the parts along the bar, and
// the mouse. All geometry is computed along the bar (y for a vertical bar,
// x for a horizontal one) and then turned into rectangles, so both
// orientations share one code path.
#include <ScrollBar.h>

#include <AppDefs.h>
#include <ControlLook.h>
#include <Message.h>
#include <Window.h>

#include <Messenger.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Wheel notches scroll by this many small steps.
constexpr float kWheelSteps = 3.0f;

// The repeat of a held press, posted by the timer to the bar.
constexpr uint32 kMsgRepeat = '_SBR';

std::atomic<bigtime_t> gRepeatDelay{BScrollBar::kRepeatDelay};
std::atomic<bigtime_t> gRepeatInterval{BScrollBar::kRepeatInterval};

}  // namespace

// The timer of a held press: a thread that posts kMsgRepeat (with the
// press's serial, so that a repeat still queued after the release is told
// apart) after the delay and then every interval, until stopped. Stopping
// wakes and joins it; it never waits for the window.
struct BScrollBar::Repeater {
	Repeater(BMessenger target, uint32 serial, bigtime_t delay,
		bigtime_t interval)
	{
		fThread = std::thread([this, target, serial, delay, interval] {
			std::unique_lock<std::mutex> lock(fMutex);
			bigtime_t wait = delay;
			for (;;) {
				if (fChanged.wait_for(lock, std::chrono::microseconds(wait),
						[this] { return fStop; }))
					return;
				BMessage repeat(kMsgRepeat);
				repeat.AddInt32("serial", static_cast<int32>(serial));
				lock.unlock();
				target.SendMessage(&repeat);
				lock.lock();
				wait = interval;
			}
		});
	}
	~Repeater()
	{
		{
			std::lock_guard<std::mutex> guard(fMutex);
			fStop = true;
		}
		fChanged.notify_all();
		fThread.join();
	}

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	bool fStop = false;
	std::thread fThread;
};

void
BScrollBar::_SetRepeatTiming(bigtime_t delay, bigtime_t interval)
{
	if (delay <= 0 && interval <= 0) {
		delay = kRepeatDelay;
		interval = kRepeatInterval;
	}
	gRepeatDelay = std::max<bigtime_t>(delay, 0);
	gRepeatInterval = std::max<bigtime_t>(interval, 1);
}

BScrollBar::BScrollBar(BRect frame, const char* name, BView* target,
	float min, float max, orientation direction)
	:
	BView(frame, name,
		direction == B_VERTICAL ? B_FOLLOW_TOP_BOTTOM | B_FOLLOW_RIGHT
			: B_FOLLOW_LEFT_RIGHT | B_FOLLOW_BOTTOM,
		B_WILL_DRAW | B_FRAME_EVENTS),
	fOrientation(direction),
	fMin(min),
	fMax(std::max(min, max)),
	fValue(min)
{
	SetViewColor(bekit::ControlLook::PanelBackground());
	SetTarget(target);
}

BScrollBar::~BScrollBar()
{
	_StopRepeat();
	_UnlinkTarget();
}

void
BScrollBar::DetachedFromWindow()
{
	_StopRepeat();
	fPressed = kNoPart;
	BView::DetachedFromWindow();
}

// #pragma mark - value, range, proportion, steps

void
BScrollBar::SetValue(float value)
{
	if (std::isnan(value))
		return;
	value = std::clamp(value, fMin, fMax);
	if (value == fValue)
		return;
	fValue = value;
	Invalidate(_TroughFrame());
	ValueChanged(value);
}

float
BScrollBar::Value() const
{
	_SettleTarget();
	return fValue;
}

void
BScrollBar::ValueChanged(float newValue)
{
	if (fTarget == nullptr)
		return;
	BPoint origin = fTarget->_ScrollOrigin();
	if (fOrientation == B_VERTICAL)
		origin.y = newValue;
	else
		origin.x = newValue;
	fTarget->ScrollTo(origin);
}

void
BScrollBar::SetProportion(float proportion)
{
	if (std::isnan(proportion))
		return;
	proportion = std::clamp(proportion, 0.0f, 1.0f);
	if (proportion == fProportion)
		return;
	fProportion = proportion;
	Invalidate(_TroughFrame());
}

float
BScrollBar::Proportion() const
{
	_SettleTarget();
	return fProportion;
}

bool
BScrollBar::IsEnabled() const
{
	_SettleTarget();
	return fMax > fMin;
}

void
BScrollBar::SetRange(float min, float max)
{
	if (std::isnan(min) || std::isnan(max))
		return;
	max = std::max(min, max);
	if (min == fMin && max == fMax)
		return;
	bool wasEnabled = fMax > fMin;
	fMin = min;
	fMax = max;
	// The arrows change their look with the enabled state; the thumb moves
	// with any change of the range.
	if (wasEnabled != (fMax > fMin))
		Invalidate();
	else
		Invalidate(_TroughFrame());
	SetValue(fValue);
}

void
BScrollBar::GetRange(float* min, float* max) const
{
	_SettleTarget();
	if (min != nullptr)
		*min = fMin;
	if (max != nullptr)
		*max = fMax;
}

void
BScrollBar::SetSteps(float smallStep, float bigStep)
{
	fSmallStep = std::isnan(smallStep) ? 0 : std::max(smallStep, 0.0f);
	fBigStep = std::isnan(bigStep) ? 0 : std::max(bigStep, 0.0f);
}

void
BScrollBar::GetSteps(float* smallStep, float* bigStep) const
{
	_SettleTarget();
	if (smallStep != nullptr)
		*smallStep = fSmallStep;
	if (bigStep != nullptr)
		*bigStep = fBigStep;
}

// #pragma mark - target

void
BScrollBar::SetTarget(BView* target)
{
	if (target == fTarget)
		return;
	_UnlinkTarget();
	fTarget = target;
	_LinkTarget(target);
}

void
BScrollBar::SetTarget(const char* targetName)
{
	if (targetName == nullptr || Window() == nullptr)
		return;
	SetTarget(Window()->FindView(targetName));
}

void
BScrollBar::_LinkTarget(BView* target)
{
	// The target keeps its bars in step with what it shows.
	if (target != nullptr)
		target->_AttachScrollBar(this);
}

void
BScrollBar::_SettleTarget() const
{
	if (fTarget != nullptr)
		fTarget->_SettleLayout();
}

void
BScrollBar::_UnlinkTarget()
{
	// A dying target clears fTarget itself, so the target is never touched
	// here after it is gone.
	if (BView* target = fLinked) {
		fLinked = nullptr;
		target->_DetachScrollBar(this);
	}
	fTarget = nullptr;
}

// #pragma mark - geometry

float
BScrollBar::_Length() const
{
	BRect bounds = Bounds();
	return std::floor((fOrientation == B_VERTICAL ? bounds.Height()
		: bounds.Width()) + 1);
}

float
BScrollBar::_Along(BPoint point) const
{
	BRect bounds = Bounds();
	return fOrientation == B_VERTICAL ? point.y - bounds.top
		: point.x - bounds.left;
}

// A rectangle of the bar from `start` (pixels along the bar) over `length`
// pixels, across the whole thickness.
static BRect
span(BRect bounds, orientation direction, float start, float length)
{
	if (direction == B_VERTICAL) {
		return BRect(bounds.left, bounds.top + start, bounds.right,
			bounds.top + start + length - 1);
	}
	return BRect(bounds.left + start, bounds.top, bounds.left + start + length
		- 1, bounds.bottom);
}

static float
arrowLength(BRect bounds, orientation direction, float length)
{
	float thickness = std::floor((direction == B_VERTICAL ? bounds.Width()
		: bounds.Height()) + 1);
	return std::max(0.0f, std::min(thickness, std::floor(length / 2)));
}

BRect
BScrollBar::_ArrowFrame(Part arrow) const
{
	BRect bounds = Bounds();
	float length = _Length();
	float arrowSize = arrowLength(bounds, fOrientation, length);
	if (arrowSize <= 0)
		return BRect();
	if (arrow == kDecrementArrow)
		return span(bounds, fOrientation, 0, arrowSize);
	if (arrow == kIncrementArrow)
		return span(bounds, fOrientation, length - arrowSize, arrowSize);
	return BRect();
}

BRect
BScrollBar::_TroughFrame() const
{
	BRect bounds = Bounds();
	float length = _Length();
	float arrowSize = arrowLength(bounds, fOrientation, length);
	float troughLength = length - 2 * arrowSize;
	if (troughLength <= 0)
		return BRect();
	return span(bounds, fOrientation, arrowSize, troughLength);
}

void
BScrollBar::_ThumbExtent(float* start, float* length) const
{
	*start = 0;
	*length = 0;
	if (!IsEnabled())
		return;
	float barLength = _Length();
	float arrowSize = arrowLength(Bounds(), fOrientation, barLength);
	float troughLength = barLength - 2 * arrowSize;
	if (troughLength <= 0)
		return;
	float thumb = fProportion > 0
		? std::round(troughLength * fProportion) : kMinThumbLength;
	thumb = std::min(std::max(thumb, kMinThumbLength), troughLength);
	float travel = troughLength - thumb;
	float fraction = (fValue - fMin) / (fMax - fMin);
	*start = arrowSize + std::round(travel * fraction);
	*length = thumb;
}

BRect
BScrollBar::_ThumbFrame() const
{
	float start, length;
	_ThumbExtent(&start, &length);
	if (length <= 0)
		return BRect();
	return span(Bounds(), fOrientation, start, length);
}

BScrollBar::Part
BScrollBar::_PartAt(BPoint where) const
{
	if (!Bounds().Contains(where))
		return kNoPart;
	if (_ArrowFrame(kDecrementArrow).Contains(where))
		return kDecrementArrow;
	if (_ArrowFrame(kIncrementArrow).Contains(where))
		return kIncrementArrow;
	float start, length;
	_ThumbExtent(&start, &length);
	if (length <= 0)
		return kNoPart;
	float along = std::floor(_Along(where));
	if (along < start)
		return kPageDecrement;
	if (along < start + length)
		return kThumb;
	return kPageIncrement;
}

// #pragma mark - drawing

void
BScrollBar::Draw(BRect /*updateRect*/)
{
	using bekit::ControlLook;
	bool enabled = IsEnabled();
	bool vertical = fOrientation == B_VERTICAL;
	ControlLook::DrawScrollTrough(this, _TroughFrame(), enabled);
	ControlLook::DrawScrollArrow(this, _ArrowFrame(kDecrementArrow),
		vertical ? ControlLook::kArrowUp : ControlLook::kArrowLeft, enabled,
		fPressed == kDecrementArrow);
	ControlLook::DrawScrollArrow(this, _ArrowFrame(kIncrementArrow),
		vertical ? ControlLook::kArrowDown : ControlLook::kArrowRight, enabled,
		fPressed == kIncrementArrow);
	BRect thumb = _ThumbFrame();
	if (thumb.IsValid())
		ControlLook::DrawScrollThumb(this, thumb, vertical);
}

// #pragma mark - mouse

void
BScrollBar::MouseDown(BPoint where)
{
	if (!IsEnabled())
		return;
	_StopRepeat();
	Part part = _PartAt(where);
	fPressed = part;
	fPointer = where;
	switch (part) {
		case kDecrementArrow:
		case kIncrementArrow:
		case kPageDecrement:
		case kPageIncrement:
			_Step(part);
			_StartRepeat();
			break;
		case kThumb:
			fDragStartAlong = _Along(where);
			fDragStartValue = fValue;
			break;
		case kNoPart:
			break;
	}
	if (part == kDecrementArrow || part == kIncrementArrow)
		Invalidate(_ArrowFrame(part));
}

bool
BScrollBar::_Step(Part part)
{
	float before = fValue;
	switch (part) {
		case kDecrementArrow:
			SetValue(fValue - fSmallStep);
			break;
		case kIncrementArrow:
			SetValue(fValue + fSmallStep);
			break;
		case kPageDecrement:
			SetValue(fValue - fBigStep);
			break;
		case kPageIncrement:
			SetValue(fValue + fBigStep);
			break;
		default:
			break;
	}
	return fValue != before;
}

void
BScrollBar::_StartRepeat()
{
	if (Window() == nullptr)
		return;
	fRepeatSerial++;
	fRepeater = std::make_unique<Repeater>(BMessenger(this), fRepeatSerial,
		gRepeatDelay.load(), gRepeatInterval.load());
}

void
BScrollBar::_StopRepeat()
{
	if (fRepeater == nullptr)
		return;
	fRepeater.reset();
	// A repeat already queued carries the old serial.
	fRepeatSerial++;
}

void
BScrollBar::_Repeat()
{
	if (!IsEnabled()) {
		_StopRepeat();
		return;
	}
	// Only while the pointer is over the part pressed: leaving the arrow
	// pauses the repeat, coming back resumes it; in the trough the part
	// under the pointer turns into the thumb once the thumb reaches it.
	if (_PartAt(fPointer) != fPressed)
		return;
	if (!_Step(fPressed) && (fPressed == kPageDecrement
			|| fPressed == kPageIncrement))
		_StopRepeat();
}

void
BScrollBar::MouseMoved(BPoint where, uint32 /*transit*/,
	const BMessage* /*dragMessage*/)
{
	if (fPressed == kNoPart)
		return;
	BMessage* message = Window() != nullptr ? Window()->CurrentMessage()
		: nullptr;
	if (message != nullptr && message->GetInt32("buttons", 1) == 0) {
		// The release went elsewhere; stop following the pointer.
		Part released = fPressed;
		fPressed = kNoPart;
		_StopRepeat();
		if (released == kDecrementArrow || released == kIncrementArrow)
			Invalidate(_ArrowFrame(released));
		return;
	}
	fPointer = where;
	if (fPressed == kThumb)
		_DragTo(_Along(where));
}

void
BScrollBar::MouseUp(BPoint where)
{
	_StopRepeat();
	if (fPressed == kThumb)
		_DragTo(_Along(where));
	Part released = fPressed;
	fPressed = kNoPart;
	if (released == kDecrementArrow || released == kIncrementArrow)
		Invalidate(_ArrowFrame(released));
}

void
BScrollBar::_DragTo(float along)
{
	// The value moves with the pointer from where the drag began, by the
	// range over the thumb's travel per pixel.
	float start, length;
	_ThumbExtent(&start, &length);
	float barLength = _Length();
	float arrowSize = arrowLength(Bounds(), fOrientation, barLength);
	float travel = barLength - 2 * arrowSize - length;
	if (length <= 0 || travel <= 0)
		return;
	float value = fDragStartValue
		+ (along - fDragStartAlong) * (fMax - fMin) / travel;
	// Whole pixels, so the target's rows stay on the pixel grid.
	SetValue(std::round(std::clamp(value, fMin, fMax)));
}

void
BScrollBar::_Wheel(float delta)
{
	if (!IsEnabled() || delta == 0 || std::isnan(delta))
		return;
	SetValue(fValue + delta * kWheelSteps * fSmallStep);
}

void
BScrollBar::MessageReceived(BMessage* message)
{
	if (message->what == kMsgRepeat) {
		if (fRepeater != nullptr && message->GetInt32("serial", -1)
				== static_cast<int32>(fRepeatSerial))
			_Repeat();
		return;
	}
	if (message->what == B_MOUSE_WHEEL_CHANGED && IsEnabled()) {
		float dx = 0, dy = 0;
		message->FindFloat("be:wheel_delta_x", &dx);
		message->FindFloat("be:wheel_delta_y", &dy);
		if (fOrientation == B_VERTICAL)
			_Wheel(dy != 0 ? dy : dx);
		else
			_Wheel(dx != 0 ? dx : dy);
		return;
	}
	BView::MessageReceived(message);
}

void
BScrollBar::FrameResized(float /*newWidth*/, float /*newHeight*/)
{
	Invalidate();
}
