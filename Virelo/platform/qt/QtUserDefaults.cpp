#include "Virelo/platform/qt/QtUserDefaults.h"

#include <QString>
#include <QVariant>

namespace virelo {

namespace {
QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// An INI file keeps no types: a boolean reads back as "true" or "false", a number as its digits.
// Anything else (an edited file) counts as 0.
std::int64_t integerValue(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    QString text = value.toString().trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return 0;
    bool ok = false;
    qlonglong number = text.toLongLong(&ok);
    return ok ? number : 0;
}
} // namespace

QtUserDefaults::QtUserDefaults(const std::filesystem::path& file)
    : settings_(std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat)) {}

QtUserDefaults::~QtUserDefaults() = default;

std::filesystem::path QtUserDefaults::standardFile(const xdg::EnvironmentLookup& environment) {
    // Without any home the file is under "/", where writes fail rather than land in the working folder.
    return xdg::configHome(environment).value_or("/") / "Virelo" / "UserDefaults.conf";
}

std::int64_t QtUserDefaults::integerForKey(std::string_view key) const {
    return integerValue(settings_->value(keyText(key)));
}

bool QtUserDefaults::boolForKey(std::string_view key) const {
    return integerForKey(key) != 0;
}

bool QtUserDefaults::hasValueForKey(std::string_view key) const {
    return settings_->contains(keyText(key));
}

void QtUserDefaults::setIntegerForKey(std::string_view key, std::int64_t value) {
    settings_->setValue(keyText(key), QVariant::fromValue<qlonglong>(value));
    settings_->sync();
}

void QtUserDefaults::setBoolForKey(std::string_view key, bool value) {
    settings_->setValue(keyText(key), value);
    settings_->sync();
}

void QtUserDefaults::removeValueForKey(std::string_view key) {
    settings_->remove(keyText(key));
    settings_->sync();
}

} // namespace virelo
