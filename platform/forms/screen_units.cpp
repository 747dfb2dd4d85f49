/*
 * Converts pixels to twips using the widget's logical DPI, and converts between Windows 0x00BBGGRR
 * colour words and QColor.
 */
#include "platform/forms/screen_units.h"

#include <QWidget>

namespace lentaro::forms {

double twipsPerPixel(const QWidget& widget)
{
    // At 96 logical DPI this gives 15 twips per pixel.
    return 1440.0 / widget.logicalDpiX();
}

QColor colorOf(std::uint32_t windowsColor)
{
    // The low byte is red, the next green, the third blue; the top byte is dropped.
    return QColor(int(windowsColor & 0xFF), int((windowsColor >> 8) & 0xFF),
                  int((windowsColor >> 16) & 0xFF));
}

std::uint32_t windowsColorOf(const QColor& color)
{
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8)
           | (std::uint32_t(color.blue()) << 16);
}

} // namespace lentaro::forms
