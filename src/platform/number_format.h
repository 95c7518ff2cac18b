#pragma once
// Numbers as text. Patterns such as "-###########0.00": each "0" is a digit always
// written, each "#" a digit written only where significant, "." the decimal point
// followed by as many digits as the pattern has places after it (rounded half away from
// zero); a leading "-" writes a minus sign before a negative number, a pattern without it
// writes the magnitude alone. No thousands separators.

#include <QString>
#include <functional>

namespace Platform {

QString FormatNumber(double value, const QString& pattern);

// The text of a number without a pattern: whole numbers without a decimal point,
// others with up to seven significant digits.
QString NumberText(double value);

// The text of value that is no wider than width by textWidth: text itself where it fits,
// else value with fewer digits. The form with the most significant digits that fits wins,
// fixed-point (down to a whole number) before the short exponent form ("-1.7e-2") at
// equal digits; none is ever rounded to 0. Where even one digit is too wide, the narrowest
// form. text is kept for 0 and for a value that is not a finite number.
QString NumberTextWithin(double value, const QString& text, double width,
                         const std::function<double(const QString&)>& textWidth);

// Lenient text-to-number: leading blanks are skipped, then the longest leading number
// ("12", "-3.5", "1e3", "&hFF") is read and the rest ignored. No number gives 0 and,
// when ok is given, false.
double ParseNumber(const QString& text, bool* ok = nullptr);

}  // namespace Platform
