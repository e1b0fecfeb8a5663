#pragma once

#include "EngineSettings.h"
#include "StatusTranslator.h"
#include "adapters/modulehub/Component.h"

#include <atomic>

/// News of a running recording: its length so far and, once the file is complete, its path.
struct MP4RECORDINFO {
    std::uint32_t recordTimeMs = 0;
    std::string filePath;
    /// The recording has ended because its file could not be written; the path names what plays of it, if anything.
    bool failed = false;
    /// The recording last asked for has begun: the notices before this one were of an earlier recording.
    bool started = false;
};

/// The engine instance of one video window. Each Open makes a fresh player component and gives it every setting
/// made so far.
///
/// One thread at a time may call it. The callbacks run on the engine's threads or the caller's, must not call it,
/// and end with Close. Operations that need the component fail while there is none.
class CStrovia {
public:
    using RecordCallback = std::function<void(const MP4RECORDINFO&)>;

    /// The hub must outlive the instance.
    CStrovia(QM2ModuleHub* hub, QM2Window window);
    ~CStrovia() { Close(); }

    bool Open(const std::string& url);
    bool Play();
    /// A stop after the engine has stopped by itself is answered with a stop status too, unless `fromClose`.
    bool Stop(bool fromClose);
    bool Close();

    /// Keeps the setting for later opens; true when the current component took it.
    bool SetConfig(const QM2Setting& setting);
    bool GetConfig(const QM2Query& query);
    void SetLogLevel(int level) { m_logLevel = level; }
    /// Holds from now on, across every Play.
    void SetPlayerMode(QM2PlayerMode mode);

    bool StartRecord(const std::string& path);
    /// Set it before recording starts.
    void RegisterMp4RecordCallback(RecordCallback callback) { m_onRecord = std::move(callback); }

    StatusTranslator& statuses() { return m_statuses; }
    /// Null before Open and after Close.
    IQM2Player* player() const { return m_pEnginePlayer.get(); }

private:
    void MP4RecordCBEx(const QM2RecordEvent& event);

    QM2ModuleHub* const m_hModuleHub;
    EngineSettings m_settings;
    int m_logLevel = 0;
    QM2PlayerMode m_playerMode;
    StatusTranslator m_statuses;
    RecordCallback m_onRecord;
    std::atomic<std::uint32_t> m_recordTimeMs{0};
    modulehub::Component<IQM2Player> m_pEnginePlayer;
};
