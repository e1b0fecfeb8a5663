/*
 * Turns a type value into a new object of the class that serves it, handed out behind its base
 * interface. Sources and input layers come back as shared pointers, whereas a parser has one
 * owner. The type values can come from GetSourceType, GetIoType and GetParserType, which can also
 * yield values that have no class here, so a caller must be ready for null. Both source factories
 * log the request and pass the log level on before the source is returned.
 */
#include "Factories.h"

#include "engine/plugins/StreamIntake/io/BufIo.h"
#include "engine/plugins/StreamIntake/io/ExternalBufIo.h"
#include "engine/plugins/StreamIntake/io/FileIo.h"
#include "engine/plugins/StreamIntake/io/HttpIo.h"
#include "engine/plugins/StreamIntake/io/StreamBufIo.h"
#include "engine/plugins/StreamIntake/parser/CPullParser.h"
#include "engine/plugins/StreamIntake/parser/CPushExternalBufParser.h"
#include "engine/plugins/StreamIntake/parser/cloud/CPushDRMRecordViewParser.h"
#include "engine/plugins/StreamIntake/parser/cloud/CPushHighlightsParser.h"
#include "engine/plugins/StreamIntake/parser/cloud/CPushRecordViewParser.h"
#include "engine/plugins/StreamIntake/parser/live/CPushLiveRTPParser.h"
#include "engine/plugins/StreamIntake/parser/live/CPushSDCardDataParser.h"
#include "engine/plugins/StreamIntake/source/cloud/CHighlightsSource.h"
#include "engine/plugins/StreamIntake/source/cloud/CRecordViewSource.h"
#include "engine/plugins/StreamIntake/source/file/CExternalBufSource.h"
#include "engine/plugins/StreamIntake/source/file/CFileSource.h"
#include "engine/plugins/StreamIntake/source/file/CNormalSource.h"
#include "engine/plugins/StreamIntake/source/live/CLiveRTPSource.h"
#include "engine/plugins/StreamIntake/source/live/CLiveViewSource.h"

namespace intake {
namespace {

// A class that serves two types gets the type in its constructor, as that is how it can tell them
// apart. The default label also silences the compiler's warning about unhandled enumerators, so a
// new type gives null until it has a case here.
std::shared_ptr<IBaseSource> makeSource(SourceType type) {
    switch (type) {
    case st_LocalFilePath:
    case st_HttpUrl: return std::make_shared<CNormalSource>(type);
    case st_ExternalBuf: return std::make_shared<CExternalBufSource>();
    case st_tcpliveview: return std::make_shared<CLiveViewSource>();
    case st_RTPLiveView: return std::make_shared<CLiveRTPSource>();
    case st_RecordView:
    case st_DrmRecordView: return std::make_shared<CRecordViewSource>(type);
    case st_Highlights: return std::make_shared<CHighlightsSource>();
    default: return nullptr;
    }
}

} // namespace

std::shared_ptr<IBaseSource> CreateSource(int logLevel, SourceType type) {
    SourceLog(logLevel).info("IBaseSource::CreateSource, SourceType = %d \r\n", type);
    auto source = makeSource(type);
    // For a type such as st_Udp there is no object to configure, and the null goes back to the
    // caller as it is.
    if (source)
        source->SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, logLevel});
    return source;
}

// CFileSource has no case in makeSource, so it is built directly. For that reason the result needs
// no null check, unlike the one in CreateSource.
std::shared_ptr<IBaseSource> CreateFileSource(int logLevel) {
    SourceLog(logLevel).info("IBaseSource::CreateSource, CFileSource \r\n");
    auto source = std::make_shared<CFileSource>();
    source->SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, logLevel});
    return source;
}

// GetIoType can return kinds that have no case here, such as IoType::Udp, and these end in null.
// IoType::FileBuf is the reverse: no URL yields it, so code has to ask for it explicitly.
std::shared_ptr<IBaseIo> CreateIo(IoType type) {
    switch (type) {
    case IoType::File: return std::make_shared<FileIo>();
    case IoType::Http: return std::make_shared<HttpIo>();
    case IoType::FileBuf: return std::make_shared<FileBufIo>();
    case IoType::ExternalBuf: return std::make_shared<ExternalBufIo>();
    case IoType::StreamBuf: return std::make_shared<StreamBufIo>();
    default: return nullptr;
    }
}

// Pull and PullLocal share one class, and the parser isn't told which of the two was asked for.
// ParserType::None and kinds such as HttpLive give null.
std::unique_ptr<IBaseParser> CreateParser(ParserType type) {
    switch (type) {
    case ParserType::Pull:
    case ParserType::PullLocal: return std::make_unique<CPullParser>();
    case ParserType::ExternalBuf: return std::make_unique<CPushExternalBufParser>();
    case ParserType::LiveView: return std::make_unique<CPushLiveViewParser>();
    case ParserType::LiveRtp: return std::make_unique<CPushLiveRTPParser>();
    case ParserType::RecordView: return std::make_unique<CPushRecordViewParser>();
    case ParserType::Highlights: return std::make_unique<CPushHighlightsParser>();
    case ParserType::DrmRecordView: return std::make_unique<CPushDRMRecordViewParser>();
    case ParserType::SdCardData: return std::make_unique<CPushSDCardDataParser>();
    default: return nullptr;
    }
}

} // namespace intake
