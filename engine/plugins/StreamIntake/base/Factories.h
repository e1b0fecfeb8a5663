// Which class serves which type. A type that none serves gives null.
#pragma once

#include "UrlKinds.h"

#include <memory>

namespace intake {

class IBaseIo;
class IBaseParser;
class IBaseSource;

std::shared_ptr<IBaseSource> CreateSource(int logLevel, SourceType type);
/// The source that reads a local file or a descriptor URL on the caller's thread, with no worker. No URL selects it:
/// whoever wants a file read that way asks for it by name.
std::shared_ptr<IBaseSource> CreateFileSource(int logLevel);
std::shared_ptr<IBaseIo> CreateIo(IoType type);
std::unique_ptr<IBaseParser> CreateParser(ParserType type);

} // namespace intake
