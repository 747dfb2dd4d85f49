/*
 * Names a drive by its letter, "CD drive E:", or "CD drive" without one.
 */
#include "platform/cd/drive.h"

namespace lentaro::cd {

std::string Drive::name() const
{
    return m_letter ? std::string("CD drive ") + m_letter + ":" : std::string("CD drive");
}

} // namespace lentaro::cd
