/*
 * Hands a log line first to the active capture and then, unless that capture keeps it to itself,
 * to standard output if its level reaches the threshold. Captures nest like a stack through
 * previous_: the newest one receives the lines and its destructor puts the one before it back, so
 * they must be destroyed in reverse order of creation. The capture pointer and the threshold are
 * shared by the whole process.
 */
#include "engine/runtime/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogCapture* g_capture = nullptr;
LogLevel g_least = LogLevel::Info;

std::string_view Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Info:
            break;
    }
    return {};
}
}  // namespace

void Log(LogLevel level, std::string_view line) {
    // The capture comes before the level check, so it also collects lines too low to print. Text
    // and level are pushed as a pair because LevelOf reads both vectors with one index.
    if (g_capture != nullptr) {
        g_capture->lines_.emplace_back(line);
        g_capture->levels_.push_back(level);
        if (!g_capture->alsoPrint_) {
            return;
        }
    }
    if (level < g_least) {
        return;
    }
    if (const std::string_view prefix = Prefix(level); !prefix.empty()) {
        std::fwrite(prefix.data(), 1, prefix.size(), stdout);
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SetLogLevel(LogLevel least) {
    g_least = least;
}

LogLevel GetLogLevel() {
    return g_least;
}

std::optional<LogLevel> LogLevelNamed(std::string_view name) {
    if (name == "info") {
        return LogLevel::Info;
    }
    if (name == "warning") {
        return LogLevel::Warning;
    }
    if (name == "error") {
        return LogLevel::Error;
    }
    return std::nullopt;
}

LogCapture::LogCapture(bool alsoPrint) : alsoPrint_(alsoPrint), previous_(g_capture) {
    g_capture = this;
}

LogCapture::~LogCapture() {
    g_capture = previous_;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts lines, not occurrences: a line that holds the text twice adds 1.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_) {
        if (l.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

std::optional<LogLevel> LogCapture::LevelOf(std::string_view text) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].find(text) != std::string::npos) {
            return levels_[i];
        }
    }
    return std::nullopt;
}

}  // namespace engine
