// The P2P library's log. Every line goes through one process-wide record, is formatted as
// "M=<module>;V=<version>;L=<level name>;T=<library clock ms>;<message>" plus a line feed, and is handed to the sink
// that the stream transport installs, or written to standard output when none is. Any thread: lines of different
// threads never interleave. The sink is called with the log's lock held, so it must not log through this library.
//
// Write messages with P2P_LOG:
//
//     P2P_LOG(TRBBase::logInfo, "TRBP2P::session::session", "construct session (%p) #####", this);
//
// which begins the message with "FC=<function>;MSG=". Never pass keys, passwords or whole signalling messages:
// mask them with zr::redact first.
#pragma once

namespace TRBBase {

/// Log levels as the sink receives them; a message is written when the threshold is at or below its level.
enum logLevel : int {
    logDebug = 1,
    logTrace = 2,
    logInfo = 3,
    logNotice = 4,
    logWarn = 5,
    logError = 6,
    logFatal = 7,
};

/// Whether a message of `level` would be written now. Read without the lock.
bool logEnabled(int level);

/// Writes one message, printf-style. Prefer P2P_LOG, which adds the function field.
void logWrite(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace TRBBase

namespace TRBP2P {

/// (level, line, length in characters, line feed included).
using logSink = void (*)(int level, const char* line, int length);

/// Sets the log up once: module "HRP2P", version "unknown", a 768-byte message buffer, standard output when there is
/// no sink. Until then, nothing is written.
void initLog();
/// The threshold, for 0 < level < 8; other values change nothing.
void setLogLevel(int level);
/// Installs the sink; a null sink keeps the current one.
void setLogCallback(logSink sink);
/// Undoes initLog: nothing is written until the log is set up again. The threshold and the sink stay.
void releaseLog();

} // namespace TRBP2P

/// The function field of a method of the file's own class, which the file names once, before its first use, as in
/// `#define P2P_LOG_SCOPE "TRBP2P::session"`.
#define P2P_FUNCTION(operation) P2P_LOG_SCOPE "::" operation

#define P2P_LOG(level, function, format, ...)                                                                          \
    do {                                                                                                               \
        if (::TRBBase::logEnabled(level))                                                                              \
            ::TRBBase::logWrite(level, "FC=%s;MSG=" format, function __VA_OPT__(, ) __VA_ARGS__);                      \
    } while (false)
