#pragma once
// The font of the text viewers, whose columns must line up.

#include <QFont>

namespace quillon {

// True when the font's narrow and wide characters advance alike, so columns line up.
// Qt's own fixedPitch() is not enough: fontconfig marks some fonts whose advances are all
// equal as "dual" spacing (Noto Sans Mono), and Qt then reports them as not fixed-pitch.
bool hasEvenAdvances(const QFont& font);

// The system's fixed font when it is one; else the first installed family that is; else
// the system's fixed font all the same (nothing better on this machine).
QFont fixedViewFont();

}  // namespace quillon
