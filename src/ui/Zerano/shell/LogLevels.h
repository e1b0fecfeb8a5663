#pragma once

/// What config/log_config.json says.
struct LogLevels {
    int player = 0;
    int flowRelay = 0;
    int client = 2;

    /// A missing or null key keeps its default; a key of the wrong type does too, and ends the reading.
    static LogLevels load();
};
