#pragma once

#include <QString>

namespace virelo {

// The text as typed, for the places where Qt reads "&" as the mark of a mnemonic (menu items and
// submenu titles, buttons, group boxes): every "&" is doubled. Labels show plain text as it is.
QString literalMnemonicText(const QString& text);

} // namespace virelo
