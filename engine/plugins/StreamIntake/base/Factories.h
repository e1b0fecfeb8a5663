// Which class serves which type. A type that none serves gives null.
#pragma once

#include "UrlKinds.h"

#include <memory>

namespace intake {

class IBaseIo;
class IBaseParser;
class IBaseSource;

std::shared_ptr<IBaseSource> CreateSource(int logLevel, SourceType type);
std::shared_ptr<IBaseIo> CreateIo(IoType type);
std::unique_ptr<IBaseParser> CreateParser(ParserType type);

} // namespace intake
