/*
 * A fixed-size control that listens for disc changes and passes each arrival or removal on to
 * DoArrival or DoRemove, as a one-letter drive name. Its stored property Enabled turns listening
 * on and off. setListening keeps a subscription to cd::discChanges() only while Enabled is on.
 * readProperties and writeProperties store Enabled only when it is false, so a missing key means
 * true. The control also paints a bump edge and can show its About box.
 */
#include "controls/vostrel/Vostrel.h"

#include "controls/vostrel/Vostrelabout.h"
#include "platform/cd/disc_change_source.h"

#include <QPainter>

namespace lentaro {

namespace {

const QString enabledProperty = QStringLiteral("Enabled");

} // namespace

Vostrel::Vostrel(QWidget* parent) : QWidget(parent)
{
    // Fixed: no form or layout gives it another size.
    setFixedSize(sidePixels, sidePixels);
    // Listening starts at construction; readProperties may turn it off later.
    setListening(true);
}

Vostrel::~Vostrel() = default;

void Vostrel::setListening(bool v)
{
    enabled_ = v;
    // A second enable keeps the subscription already held rather than subscribing again; a disable
    // drops it.
    if (v && !subscription_)
        subscription_ = cd::discChanges().subscribe(
            [this](const cd::DiscChange& change) { discChanged(change); });
    else if (!v)
        subscription_.reset();
    // Emitted on every call, even when the value is unchanged.
    emit propertyChanged(enabledProperty);
}

void Vostrel::discChanged(const cd::DiscChange& change)
{
    // The source reports one drive per change, 'D' to 'Z'; anything else names no drive.
    if (change.letter < 'A' || change.letter > 'Z')
        return;
    // The letter becomes a one-character drive name, with no colon or path.
    const QString drive(QChar::fromLatin1(change.letter));
    if (change.arrived)
        DoArrival(drive);
    else
        DoRemove(drive);
}

void Vostrel::ShowAbout()
{
    VostrelAbout about(this);
    about.exec();
}

void Vostrel::readProperties(const QVariantMap& properties)
{
    // A missing key reads as true, matching writeProperties, which leaves the key out when
    // enabled.
    setListening(properties.value(enabledProperty, true).toBool());
}

void Vostrel::writeProperties(QVariantMap& properties) const
{
    // Removing the key on true makes absence the default; a map read back later gives the same
    // state.
    if (enabled_)
        properties.remove(enabledProperty);
    else
        properties.insert(enabledProperty, false);
}

void Vostrel::paintEvent(QPaintEvent*)
{
    // A bump edge: a raised line outside a sunken one, on all four sides.
    QPainter painter(this);
    const QPalette& colours = palette();
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    // One pixel inside outer on every side, so the two frames sit side by side with no gap.
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const auto frame = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    frame(outer, colours.color(QPalette::Light), colours.color(QPalette::Dark));
    // Light at top-left over dark at bottom-right on the outside, the reverse inside: raised
    // outside, sunken inside.
    frame(inner, colours.color(QPalette::Dark), colours.color(QPalette::Light));
}

} // namespace lentaro
