/*
 * Drives a converter component made by the module hub. Create makes the component and connects its
 * callbacks, the setters pass their values straight to it, and Start and Stop open and close a
 * stream on it. The callbacks are held by this object and carry over to the next component, but
 * settings made through the setters are not kept here and must be given again after another
 * Create.
 */
#include "CRKMFDumpConvert.h"

#include "engine/platform/PlatLog.h"

namespace {

/// Calls whatever `callback` holds when the notice comes.
template <typename Callback>
Callback forwardTo(const Callback& callback) {
    // Holds a reference to the member, not a copy, so a callback set after Create is still
    // reached. The member must therefore outlive the component and stay at its address.
    return [&callback](const auto&... values) {
        if (callback)
            callback(values...);
    };
}

} // namespace

CRKMFDumpConvert::CRKMFDumpConvert(const std::filesystem::path& pluginList)
    : m_hModuleHub(modulehub::open(pluginList.c_str())) {}

bool CRKMFDumpConvert::Create(int logLevel) {
    PlatLogSetLevel(static_cast<unsigned>(logLevel));
    PlatLogPrint("CRKMFDumpConvert(%p)::Create iLogLevel:%d", this, logLevel);
    if (m_pConverter) {
        PlatLogPrint("CRKMFDumpConvert(%p)::Create DumpConvert has create, need destroy first.", this);
        Destroy();
    }
    // The result is checked before anything else, because the setters and Start take a null
    // component as the sign that Create has not succeeded.
    m_pConverter = modulehub::create<IQM2DumpConvert>(m_hModuleHub.get(), fourcc::kDumpConvert, fourcc::kDumpConvert);
    if (!m_pConverter)
        return false;

    m_pConverter->SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, logLevel});
    m_pConverter->SetConfig({QM2_CFG_MODULEHUB_HDL, m_hModuleHub.get()});
    m_pConverter->RegisterProgressCallback(forwardTo(m_onProgress));
    m_pConverter->RegisterFilePathCallback(forwardTo(m_onFilePath));
    m_pConverter->RegisterErrorCallback(forwardTo(m_onError));
    PlatLogPrint("Create out ");
    return true;
}

CRKMFDumpConvert::~CRKMFDumpConvert() {
    PlatLogPrint("CRKMFDumpConvert(%p)::dealloc, in.", this);
    Destroy();
    PlatLogPrint("CRKMFDumpConvert(%p)::dealloc, out.", this);
}

void CRKMFDumpConvert::Destroy() {
    PlatLogPrint("CRKMFDumpConvert(%p)::Destroy in", this);
    // The stream is closed before the component is released, which ends the callbacks into this
    // object. With no component there is nothing to close, so Destroy may be called again, as the
    // destructor does after an explicit call.
    if (m_pConverter)
        Stop();
    m_pConverter.reset();
    PlatLogPrint("CRKMFDumpConvert(%p)::Destroy out", this);
}

bool CRKMFDumpConvert::SetHttpsCertFile(const std::string& path) {
    PlatLogPrint("CRKMFDumpConvert(%p)::SetHttpsCertFile in.", this);
    // False means either that there is no component or that the engine refused the value; the
    // other setters do the same.
    return m_pConverter && m_pConverter->SetConfig({QM2_CFG_SPLITTER_HTTPS_CERT_FILE, path}) == QM2_OK;
}

bool CRKMFDumpConvert::SetFilePrefix(const std::string& prefix) {
    return m_pConverter && m_pConverter->SetConfig({QM2_CFG_DUMPCONVERT_FILE_PREFIX, prefix}) == QM2_OK;
}

bool CRKMFDumpConvert::SetMp4Path(const std::string& folder) {
    PlatLogPrint("CRKMFDumpConvert(%p)::SetMp4Path in.", this);
    return m_pConverter && m_pConverter->SetMp4Path(folder) == QM2_OK;
}

bool CRKMFDumpConvert::setMp4FileLength(float seconds) {
    PlatLogPrint("CRKMFDumpConvert(%p)::setMp4FileLength in fileLength:%f", this, seconds);
    return m_pConverter && m_pConverter->SetMp4FileLength(seconds) == QM2_OK;
}

bool CRKMFDumpConvert::Start(const std::string& url, const QM2Timeline& timeline) {
    PlatLogPrint("CRKMFDumpConvert(%p)::Start in.", this);
    if (!m_pConverter)
        return false;
    // The periods go in before Open, so that the converter has them when it starts on the URL. An
    // empty list is not sent at all.
    if (!timeline.empty()) {
        PlatLogPrint("CRKMFDumpConvert(%p)::Start, timelineList count :%zu", this, timeline.size());
        m_pConverter->SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, timeline});
    }
    return m_pConverter->Open(url) == QM2_OK;
}

bool CRKMFDumpConvert::Stop() {
    PlatLogPrint("CRKMFDumpConvert(%p)::Stop in.", this);
    if (!m_pConverter)
        return false;
    // Only the stream is closed here; the component stays until Destroy.
    const QM2Result result = m_pConverter->Close();
    PlatLogPrint("CRKMFDumpConvert(%p)::Stop out.", this);
    return result == QM2_OK;
}
