/*
 * Implements the multimedia control. Commands from setCommand or a bar click go through run, which
 * calls perform on the Device and records any failure or exception through fail; refresh then sets
 * the button states and the status timer. Wait and Notify live in optionals, and From and To in
 * waiting flags, each consumed by the next command. A notified Play or Record that the device
 * accepts sets notifyPending_. Its end from the device, a later accepted Play or Record, a command
 * that stops it, or a device change then queues one code on the DoneQueue, which emits done.
 */
#include "platform/mci/MMControl.h"

#include "platform/mci/device_types.h"
#include "platform/mci/dispatch_ids.h"
#include "platform/mci/done_queue.h"
#include "platform/mci/mci_errors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <new>

namespace lentaro::mci {

namespace {

using Click = void (MMControl::*)(bool&);

// Each button's event and the command it sends when the event does not cancel it.
struct ButtonAction {
    Click click;
    Verb verb;
};

// Indexed by index(Button), so the entries must follow the order of the Button enumerators.
constexpr std::array<ButtonAction, buttonCount> buttonActions{{
    {&MMControl::prevClick, Verb::Prev},
    {&MMControl::nextClick, Verb::Next},
    {&MMControl::playClick, Verb::Play},
    {&MMControl::pauseClick, Verb::Pause},
    {&MMControl::backClick, Verb::Back},
    {&MMControl::stepClick, Verb::Step},
    {&MMControl::stopClick, Verb::Stop},
    {&MMControl::recordClick, Verb::Record},
    {&MMControl::ejectClick, Verb::Eject},
}};

// The buttons that make sense in a mode, when the buttons follow the device.
bool usableIn(Button which, const Device& device)
{
    if (!device.isOpen())
        return false;
    // Eject is judged before the mode, so a recording device still offers Eject when it can eject.
    if (which == Button::Eject)
        return device.canEject();
    switch (device.mode()) {
    case Mode::NotOpen:
        return false;
    case Mode::Stopped:
        // For a stopped device, Play, Prev, Next, Back and Step are usable, and Record only when
        // the device can record.
        return which != Button::Pause && which != Button::Stop
               && (which != Button::Record || device.canRecord());
    case Mode::Playing:
        return which != Button::Play && which != Button::Record;
    case Mode::Recording:
        return which == Button::Stop;
    case Mode::Paused:
        return which != Button::Record;
    }
    return false;
}

bool validTimeFormat(int format)
{
    return format == static_cast<int>(TimeFormat::Milliseconds)
           || format == static_cast<int>(TimeFormat::Msf)
           || format == static_cast<int>(TimeFormat::Tmsf);
}

// What the device threw (no memory, no thread to be had), as an error: the control never throws.
Outcome caughtFailure()
{
    // Rethrows the exception being handled, so this may only be called inside a catch block.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return Outcome::failure(errors::outOfMemory,
                                QStringLiteral("There is not enough memory for the device."));
    } catch (const std::exception& error) {
        return Outcome::failure(errors::internal, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return Outcome::failure(errors::internal, QStringLiteral("The device failed."));
    }
}

bool runs(Mode mode)
{
    // Paused counts as running, so pausing keeps a notified Play's notification pending.
    return mode == Mode::Playing || mode == Mode::Recording || mode == Mode::Paused;
}

} // namespace

class MMControl::Events final : public DeviceEvents
{
public:
    explicit Events(MMControl& control) : control_(control) {}

    // Forwards the device's end report to the control's private handler.
    void ended(NotifyCode code, const Outcome& why) override { control_.deviceEnded(code, why); }

private:
    MMControl& control_;
};

MMControl::MMControl(QWidget* parent)
    : QWidget(parent),
      events_(std::make_unique<Events>(*this)),
      doneQueue_(
          new DoneQueue([this](NotifyCode code) { emit done(static_cast<int>(code)); }, this)),
      statusTimer_(new QTimer(this)),
      bar_(new TransportBar(this))
{
    // Every button starts enabled and visible; with AutoEnable on, refresh then disables them all
    // until a device opens.
    buttonEnabled_.fill(true);
    buttonVisible_.fill(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(bar_->button(Button::Play));

    statusTimer_->setObjectName(QStringLiteral("statusTimer"));
    connect(statusTimer_, &QTimer::timeout, this, &MMControl::tick);
    connect(bar_, &TransportBar::clicked, this, &MMControl::buttonClicked);
    // Emits gotFocus only when focus enters from outside the control, not when it moves between
    // the control's own buttons.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const auto inside = [this](QWidget* widget) {
            return widget && (widget == this || isAncestorOf(widget));
        };
        if (inside(now) && !inside(old))
            emit gotFocus();
    });
    refresh();
}

// device_ is declared before events_, so default destruction would drop events_ first; resetting
// device_ here reverses that order.
MMControl::~MMControl()
{
    // The device stops its threads before the events it reports to go away.
    device_.reset();
}

void MMControl::setDeviceType(const QString& type)
{
    error_ = {};
    // An empty type removes the device without setting Error.
    if (type.isEmpty()) {
        setDevice(nullptr, type);
        return;
    }
    std::unique_ptr<Device> device;
    try {
        device = makeDevice(type);
    } catch (...) {
        // On a throw or an unknown name the old device is still closed and replaced by none, and
        // DeviceType becomes empty.
        setDevice(nullptr, QString());
        fail(caughtFailure());
        return;
    }
    if (!device) {
        setDevice(nullptr, QString());
        fail(Outcome::failure(errors::invalidDeviceName,
                              QStringLiteral("There is no device of the type \"%1\".").arg(type)));
        return;
    }
    setDevice(std::move(device), type);
}

void MMControl::setDevice(std::unique_ptr<Device> device, const QString& type)
{
    // The old device closes before any pending notification is reported as Aborted.
    if (device_)
        device_->close();
    supersede(NotifyCode::Aborted);
    device_ = std::move(device);
    if (device_)
        device_->setEvents(events_.get());
    deviceType_ = type;
    // Waiting From and To values are dropped so they do not carry over to the new device.
    fromWaiting_ = toWaiting_ = false;
    refresh();
}

void MMControl::setCommand(const QString& command)
{
    command_ = command;
    const bool wait = wait_.value_or(false);
    const std::optional<bool> notify = notify_;
    // Wait and Notify are consumed before the name is checked, so even an unknown command clears
    // them.
    wait_.reset();
    notify_.reset();
    error_ = {};
    const std::optional<Verb> verb = verbNamed(command);
    if (!verb) {
        fail(Outcome::failure(errors::unrecognizedCommand,
                              QStringLiteral("\"%1\" is not a command.").arg(command)));
        return;
    }
    // Without an explicit Notify, the verb's own default decides.
    run(*verb, wait, notify.value_or(notifiesByDefault(*verb)));
}

void MMControl::run(Verb verb, bool wait, bool notify)
{
    // Play and Record report their end later through the device, so they queue no Successful here.
    const bool startsSound = verb == Verb::Play || verb == Verb::Record;
    Outcome outcome;
    try {
        outcome = perform(verb, wait, notify);
    } catch (...) {
        outcome = caughtFailure();
    }
    if (!outcome.ok()) {
        fail(outcome);
    } else if (!startsSound) {
        // A command that ended the play or record under way aborted its notification.
        if (notifyPending_ && !runs(device_->mode()))
            supersede(NotifyCode::Aborted);
        // A Stop given during a notified Play queues Aborted, and then Successful when the Stop
        // was itself notified.
        if (notify)
            doneQueue_->push(NotifyCode::Successful);
    }
    refresh();
}

Outcome MMControl::perform(Verb verb, bool wait, bool notify)
{
    if (!device_) {
        // Pending From and To are consumed even without a device, so they never reach a later one.
        takeRange();
        return noDevice();
    }
    switch (verb) {
    case Verb::Open:
    case Verb::Close: {
        // Open and Close drop any waiting From and To.
        fromWaiting_ = toWaiting_ = false;
        const Outcome outcome = verb == Verb::Open ? device_->open(fileName_) : device_->close();
        // The device is open at once, whatever Wait says; a name without a file opens an empty
        // element and still reports the missing file.
        if (verb == Verb::Open && !outcome.ok() && device_->isOpen()) {
            fail(outcome);
            // The partial open is reported as success so that Done and the button states go on,
            // while Error keeps the missing file.
            return {};
        }
        return outcome;
    }
    case Verb::Play:
    case Verb::Record:
        return startSound(verb, wait, notify);
    case Verb::Pause:
        return device_->pause();
    case Verb::Stop:
        return device_->stop();
    case Verb::Cue:
        return device_->cue();
    case Verb::Seek: {
        const Range range = takeRange();
        // To is used when it was given; otherwise From.
        return device_->seek(range.to ? range.to : range.from);
    }
    case Verb::Save:
        return device_->save(fileName_);
    case Verb::Eject:
        return device_->eject();
    case Verb::Back:
        return device_->move(Move::Back);
    case Verb::Step:
        return device_->move(Move::Step);
    case Verb::Prev:
        return device_->move(Move::Prev);
    case Verb::Next:
        return device_->move(Move::Next);
    }
    return {};
}

Outcome MMControl::startSound(Verb verb, bool wait, bool notify)
{
    const Range range = takeRange();
    const Outcome outcome = verb == Verb::Play ? device_->play(range) : device_->record(range);
    if (!outcome.ok())
        return outcome;
    // Only an accepted Play or Record replaces an earlier notification, which is reported as
    // Superseded; a refused one leaves it pending.
    supersede(NotifyCode::Superseded);
    notifyPending_ = notify;
    if (wait)
        device_->waitUntilEnded();
    return {};
}

Range MMControl::takeRange()
{
    Range range;
    if (fromWaiting_)
        range.from = from_;
    if (toWaiting_)
        range.to = to_;
    // Each From and To value is consumed by the one command that takes it.
    fromWaiting_ = toWaiting_ = false;
    return range;
}

void MMControl::supersede(NotifyCode code)
{
    // At most one Done code is queued for each pending notification.
    if (!notifyPending_)
        return;
    notifyPending_ = false;
    doneQueue_->push(code);
}

void MMControl::deviceEnded(NotifyCode code, const Outcome& why)
{
    // A failed end sets Error before the Done code is queued.
    if (!why.ok())
        fail(why);
    supersede(code);
    refresh();
}

void MMControl::setFrom(int from)
{
    // The value keeps the time format current when it is set, so a later format change does not
    // reinterpret it.
    from_ = {from, timeFormat_};
    fromWaiting_ = true;
}

void MMControl::setTo(int to)
{
    to_ = {to, timeFormat_};
    toWaiting_ = true;
}

void MMControl::setTimeFormat(int format)
{
    if (!validTimeFormat(format)) {
        fail(Outcome::failure(errors::badTimeFormat,
                              QStringLiteral("%1 is not a time format.").arg(format)));
        return;
    }
    const auto wanted = static_cast<TimeFormat>(format);
    // Without a device only milliseconds is accepted.
    const bool taken = device_ ? device_->supports(wanted) : wanted == TimeFormat::Milliseconds;
    if (!taken) {
        fail(Outcome::failure(
            errors::badTimeFormat,
            QStringLiteral("The device does not count time in format %1.").arg(format)));
        return;
    }
    timeFormat_ = wanted;
}

int MMControl::position()
{
    return ask([&](const Device& device) { return device.position(timeFormat_); }).value;
}

int MMControl::length()
{
    return ask([&](const Device& device) { return device.length(timeFormat_); }).value;
}

void MMControl::setTrack(int track)
{
    error_ = {};
    track_ = track;
    const Reading count = ask([](const Device& device) { return device.tracks(); });
    // Checked only when the track count can be read, so a 12-track disc rejects 0 and 13; a failed
    // read has already set Error.
    if (count.outcome.ok() && (track < 1 || track > count.value))
        fail(outOfRange(QStringLiteral("There is no track %1.").arg(track)));
}

int MMControl::tracks()
{
    return ask([](const Device& device) { return device.tracks(); }).value;
}

int MMControl::trackLength()
{
    return ask([&](const Device& device) { return device.trackLength(track_, timeFormat_); }).value;
}

int MMControl::trackPosition()
{
    return ask([&](const Device& device) { return device.trackPosition(track_, timeFormat_); })
        .value;
}

int MMControl::mode() const
{
    // Reports NotOpen when there is no device.
    return static_cast<int>(device_ ? device_->mode() : Mode::NotOpen);
}

void MMControl::setUpdateInterval(int milliseconds)
{
    // A negative interval clamps to 0, which stops the timer.
    updateInterval_ = std::max(0, milliseconds);
    armTimer();
}

void MMControl::setAutoEnable(bool autoEnable)
{
    autoEnable_ = autoEnable;
    refresh();
}

void MMControl::setButtonEnabled(Button which, bool enabled)
{
    buttonEnabled_[index(which)] = enabled;
    refresh();
}

void MMControl::setButtonVisible(Button which, bool visible)
{
    buttonVisible_[index(which)] = visible;
    // Visibility does not affect enabling, so no refresh is needed.
    bar_->setButtonVisible(which, visible);
}

void MMControl::useButtonsOnly(std::initializer_list<Button> buttons)
{
    // Turning AutoEnable off lets the stored flags, set below, decide the buttons.
    autoEnable_ = false;
    // As wide as those buttons side by side, also where a layout places it (before it is first
    // shown a layout counts no button).
    QSize size(0, 0);
    for (Button which : allButtons) {
        const bool used = std::find(buttons.begin(), buttons.end(), which) != buttons.end();
        buttonEnabled_[index(which)] = used;
        setButtonVisible(which, used);
        if (used) {
            const QSize button = bar_->button(which)->sizeHint();
            // Widths add up and the tallest height wins: three 30x24 buttons give 90x24.
            size = QSize(size.width() + button.width(), std::max(size.height(), button.height()));
        }
    }
    refresh();
    setFixedSize(size);
}

int MMControl::setWaveFormat(int formatTag, int channels, int samplesPerSec, int avgBytesPerSec,
                             int blockAlign, int bitsPerSample)
{
    error_ = {};
    const Outcome outcome =
        device_ ? device_->setWaveFormat(
            {formatTag, channels, samplesPerSec, avgBytesPerSec, blockAlign, bitsPerSample})
                : noDevice();
    if (!outcome.ok())
        fail(outcome);
    return outcome.error;
}

void MMControl::buttonClicked(Button which)
{
    const ButtonAction& action = buttonActions[index(which)];
    bool cancel = false;
    // Emits the button's own signal through the member-pointer table, where a handler may set
    // cancel.
    emit(this->*action.click)(cancel);
    // A cancelled click returns before Wait, Notify and Error are touched, so they remain for the
    // next command.
    if (cancel)
        return;
    // Pause on a paused device goes on playing.
    const Verb verb = which == Button::Pause && device_ && device_->mode() == Mode::Paused
                          ? Verb::Play
                          : action.verb;
    const bool wait = wait_.value_or(false);
    const std::optional<bool> notify = notify_;
    wait_.reset();
    notify_.reset();
    error_ = {};
    run(verb, wait, notify.value_or(notifiesByDefault(verb)));
}

void MMControl::tick()
{
    // A handler that is still busy (in a dialog, say) misses the ticks meanwhile.
    if (inStatusUpdate_)
        return;
    // Done resets the flag on every exit, including an exception that leaves a handler.
    inStatusUpdate_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inStatusUpdate_};
    // The buttons are updated before statusUpdate so that handlers see the current states.
    refresh();
    emit statusUpdate();
}

void MMControl::refresh()
{
    for (Button which : allButtons) {
        // With AutoEnable on, the buttons follow the device's mode; otherwise the stored flags
        // apply.
        const bool enabled =
            autoEnable_ ? device_ && usableIn(which, *device_) : buttonEnabled_[index(which)];
        bar_->setButtonEnabled(which, enabled);
    }
    armTimer();
}

void MMControl::armTimer()
{
    const bool wanted = updateInterval_ > 0 && device_ && device_->isOpen();
    if (!wanted) {
        statusTimer_->stop();
        return;
    }
    // Restarting only when stopped or when the interval changed keeps repeated refreshes from
    // pushing the next tick back.
    if (!statusTimer_->isActive() || statusTimer_->interval() != updateInterval_)
        statusTimer_->start(updateInterval_);
}

template <typename Question>
Reading MMControl::ask(Question question)
{
    // Starts as the no-device failure and is replaced by the device's answer when there is a
    // device.
    Reading reading = Reading::failure(noDevice());
    if (device_) {
        try {
            reading = question(*device_);
        } catch (...) {
            reading = Reading::failure(caughtFailure());
        }
    }
    // The value is returned even on failure, and Error tells the caller whether to trust it.
    if (!reading.outcome.ok())
        fail(reading.outcome);
    return reading;
}

void MMControl::fail(const Outcome& why)
{
    // Only records the failure: the latest one overwrites any earlier one, and nothing here clears
    // it.
    error_ = why;
}

} // namespace lentaro::mci
