#pragma once

#include "adapters/modulehub/Component.h"
#include "engine/include/QM2DumpConvert.h"

#include <filesystem>

/// The engine's converter, which reads a stream of recordings and writes MP4 files on a thread of its own.
///
/// One thread at a time may call it: Create, then callbacks and settings, then Start. Without a component everything
/// fails. The callbacks run on the converter's thread, must not call it, and end with Stop.
class CRKMFDumpConvert {
public:
    explicit CRKMFDumpConvert(const std::filesystem::path& pluginList);
    ~CRKMFDumpConvert();

    /// Replaces an earlier component.
    bool Create(int logLevel);
    void Destroy();

    void SetProgressCallback(IQM2DumpConvert::ProgressCallback callback) { m_onProgress = std::move(callback); }
    void SetFilePathCallback(IQM2DumpConvert::FilePathCallback callback) { m_onFilePath = std::move(callback); }
    void SetErrorCallback(IQM2DumpConvert::ErrorCallback callback) { m_onError = std::move(callback); }

    bool SetHttpsCertFile(const std::string& path);
    bool SetFilePrefix(const std::string& prefix);
    bool SetMp4Path(const std::string& folder);
    bool setMp4FileLength(float seconds);

    /// An empty timeline leaves the period to the URL.
    bool Start(const std::string& url, const QM2Timeline& timeline);
    bool Stop();

private:
    IQM2DumpConvert::ProgressCallback m_onProgress;
    IQM2DumpConvert::FilePathCallback m_onFilePath;
    IQM2DumpConvert::ErrorCallback m_onError;
    modulehub::Hub m_hModuleHub;
    modulehub::Component<IQM2DumpConvert> m_pConverter;
};
