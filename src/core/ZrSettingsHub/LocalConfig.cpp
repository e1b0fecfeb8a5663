/*
 * Keeps two sets of user settings, one in a JSON file and one in an INI file, each behind a
 * process-wide instance made at first use. Getters copy under the object's mutex and work on the
 * copy, so no lock is held while folders are created or JSON is written. The JSON settings reach
 * the disk only through SaveJsonFile, whereas setting the language writes its file directly.
 */
#include "LocalConfig.h"

#include "base/Locked.h"

#include "JsonFile.h"
#include "adapters/host/Folders.h"

#include <QSettings>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLanguageKey = "Config/Language";
constexpr int kMaxLanguageLength = 23;

// A failure to create the folder is ignored and the path returned all the same, so the caller
// finds out when it uses the folder.
std::string created(std::string folder) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

// QSettings cannot be copied; returning the temporary directly builds it in the caller's place.
QSettings openIni(const fs::path& file) {
    return QSettings(QString::fromStdString(file), QSettings::IniFormat);
}

} // namespace

// Reads first and then fills the gaps, so an empty path in the file counts as missing. The file is
// written only if there is none; a broken one is not overwritten here. Reading needs no lock, as
// no other thread knows the object yet.
ZrLocalConfig::ZrLocalConfig() : m_values{zr::configFolder() / "app_loaclconfig.json"} {
    ReadJsonFile();
    if (m_values.recordPath.empty())
        m_values.recordPath = zr::documentsFolder() / "Zerano/Record";
    if (m_values.capturePath.empty())
        m_values.capturePath = zr::documentsFolder() / "Zerano/Capture";
    created(m_values.recordPath);
    created(m_values.capturePath);
    if (std::error_code ignored; !fs::exists(m_values.file, ignored))
        SaveJsonFile();
}

// The mutex is not copied: the new object has its own. The file path is, so both objects save to
// the same file.
ZrLocalConfig::ZrLocalConfig(const ZrLocalConfig& other) : m_values(other.values()) {}

ZrLocalConfig& ZrLocalConfig::operator=(const ZrLocalConfig& other) {
    // Copies before locking, so the two mutexes are never held together. Otherwise
    // self-assignment, or two threads assigning in opposite directions, could deadlock.
    Values copy = other.values();
    const std::lock_guard lock(m_mutex);
    m_values = std::move(copy);
    return *this;
}

std::string ZrLocalConfig::GetRecordPath() const {
    return created(values().recordPath);
}

std::string ZrLocalConfig::GetCapturePath() const {
    return created(values().capturePath);
}

void ZrLocalConfig::SetRecordPath(std::string path) {
    const std::lock_guard lock(m_mutex);
    m_values.recordPath = std::move(path);
}

void ZrLocalConfig::SetCapturePath(std::string path) {
    const std::lock_guard lock(m_mutex);
    m_values.capturePath = std::move(path);
}

std::string ZrLocalConfig::GetShowDevTool() const {
    return values().showDevTool;
}

std::string ZrLocalConfig::GetDevToolPath() const {
    return values().devToolPath;
}

int ZrLocalConfig::GetCurAddDeviceIndex() const {
    return values().addDeviceIndex;
}

void ZrLocalConfig::SetCurAddDeviceIndex(int index) {
    const std::lock_guard lock(m_mutex);
    m_values.addDeviceIndex = index;
}

void ZrLocalConfig::SaveJsonFile() const {
    // One snapshot keeps the saved fields consistent with each other. values() locks m_mutex, so
    // this must not be called with that mutex held.
    const Values current = values();
    zr::saveJsonFile(current.file, {{"recordPath", current.recordPath},
                                    {"capturePath", current.capturePath},
                                    {"showDevTool", current.showDevTool},
                                    {"devToolPath", current.devToolPath},
                                    {"addDeviceIndex", current.addDeviceIndex}});
}

ZrLocalConfig::Values ZrLocalConfig::values() const {
    return zr::copyLocked(m_mutex, m_values);
}

void ZrLocalConfig::ReadJsonFile() {
    // The loaded value is a temporary that lives until the end of this statement, so the reads
    // must stay in one chain. Their order matters: if showDevTool is the boolean true instead of a
    // string, it and the two keys after it keep their defaults.
    zr::KeyReader(zr::loadJsonFile(m_values.file))
        .read("recordPath", m_values.recordPath)
        .read("capturePath", m_values.capturePath)
        .read("showDevTool", m_values.showDevTool)
        .read("devToolPath", m_values.devToolPath)
        .read("addDeviceIndex", m_values.addDeviceIndex);
}

ZrInIConfig::ZrInIConfig()
    : m_file(zr::configFolder() / "appconfig.ini"),
      m_language(openIni(m_file).value(kLanguageKey, "chinese").toString().left(kMaxLanguageLength).toStdString()) {}

std::string ZrInIConfig::language() const {
    return zr::copyLocked(m_mutex, m_language);
}

void ZrInIConfig::setLanguage(const std::string& language) {
    const std::lock_guard lock(m_mutex);
    m_language = language;
    // The temporary QSettings writes its changes when it is destroyed, at the end of this line.
    // The lock is still held, so the file and m_language change in the same order when several
    // threads set the language.
    openIni(m_file).setValue(kLanguageKey, QString::fromStdString(language));
}

ZrLocalConfig* localConfigInstance() {
    static ZrLocalConfig instance;
    return &instance;
}

ZrInIConfig* InIConfigInstance() {
    static ZrInIConfig instance;
    return &instance;
}

std::string zr::GetLanguage() {
    return InIConfigInstance()->language();
}

void zr::SetLanguage(const std::string& language) {
    InIConfigInstance()->setLanguage(language);
}
