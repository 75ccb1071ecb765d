#include "Virelo/ui/MnemonicText.h"

namespace virelo {

QString literalMnemonicText(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

} // namespace virelo
