#include "Virelo/platform/qt/QtUserDefaults.h"

#include "Virelo/platform/posix/Files.h"

#include <QString>
#include <QVariant>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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

const char* statusText(QSettings::Status status) {
    switch (status) {
    case QSettings::NoError:
        return "the value does not read back";
    case QSettings::AccessError:
        return "the file cannot be written";
    case QSettings::FormatError:
        return "the file cannot be read back";
    }
    return "unknown error";
}

// QSettings blocks for good on a FIFO and reads a device without end, so only a regular file (or
// nothing yet) is handed to it.
bool holdsNoSpecialFile(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}
} // namespace

QtUserDefaults::QtUserDefaults(const std::filesystem::path& file) : file_(file) {
    if (!holdsNoSpecialFile(file_))
        return;
    // A file written by an older version may still be readable by others.
    struct stat info {};
    if (::stat(file_.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(file_.c_str(), S_IRUSR | S_IWUSR);
    settings_ = std::make_unique<QSettings>(QString::fromStdString(file_.string()), QSettings::IniFormat);
}

QtUserDefaults::~QtUserDefaults() = default;

std::filesystem::path QtUserDefaults::standardFile(const xdg::EnvironmentLookup& environment) {
    // Without any home the file is under "/", where writes fail rather than land in the working folder.
    return xdg::configHome(environment).value_or("/") / "Virelo" / "UserDefaults.conf";
}

std::int64_t QtUserDefaults::integerForKey(std::string_view key) const {
    return settings_ ? integerValue(settings_->value(keyText(key))) : 0;
}

bool QtUserDefaults::boolForKey(std::string_view key) const {
    return integerForKey(key) != 0;
}

bool QtUserDefaults::hasValueForKey(std::string_view key) const {
    return settings_ && settings_->contains(keyText(key));
}

void QtUserDefaults::setIntegerForKey(std::string_view key, std::int64_t value) {
    store(key, QVariant::fromValue<qlonglong>(value));
}

void QtUserDefaults::setBoolForKey(std::string_view key, bool value) {
    store(key, value);
}

void QtUserDefaults::removeValueForKey(std::string_view key) {
    store(key, std::nullopt);
}

void QtUserDefaults::store(std::string_view key, const std::optional<QVariant>& value) {
    const std::string where = std::string(key) + " in " + file_.string();
    if (!settings_)
        throw UserDefaultsError("cannot store " + where + ": not a regular file");
    // Made here, private, before QSettings would make them with the umask's modes.
    try {
        files::createPrivateDirectories(file_.parent_path());
    } catch (const std::filesystem::filesystem_error& error) {
        throw UserDefaultsError("cannot store " + where + ": " + error.code().message());
    }
    const int created = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (created >= 0)
        ::close(created);

    const QString name = keyText(key);
    if (value)
        settings_->setValue(name, *value);
    else
        settings_->remove(name);
    settings_->sync();
    // status() keeps a read error of the file for good, also through writes that succeed, so a
    // fresh reader of the file says whether the change is there.
    QSettings stored(QString::fromStdString(file_.string()), QSettings::IniFormat);
    const bool isStored =
        stored.status() == QSettings::NoError &&
        (value ? stored.contains(name) && integerValue(stored.value(name)) == integerValue(*value)
               : !stored.contains(name));
    if (!isStored)
        throw UserDefaultsError("cannot store " + where + ": " + statusText(stored.status()));
    // Also a file that another program put there since the start.
    ::chmod(file_.c_str(), S_IRUSR | S_IWUSR);
}

} // namespace virelo
