#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Base/TextFormat.h"
#include "Tarnwell/Core/Base/WString.h"

namespace base {

// One destination of log lines.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void Write(const WString& text) = 0;
};

// Lines to standard error (the debugger output of this platform).
class LogDebugOutput : public LogOutput {
public:
    void Write(const WString& text) override;
};

// Lines appended to a UTF-8 file, flushed after every line; the file is truncated when opened.
class LogUtf8File : public LogOutput {
public:
    explicit LogUtf8File(const WString& path);
    ~LogUtf8File() override;
    void Write(const WString& text) override;

private:
    int mFd = -1;
};

// Opening and closing tags around an entry on the HTML outputs.
struct LogWrapper {
    WString open;
    WString close;
    static LogWrapper Ordinary(WStringView className = u"");  // <div class="..."> ... </div>
    static LogWrapper Block();                                // <div class="block"> ... </div>
};

struct SourceLocation {
    const char* file;
    const char* timeStamp;
    const char* function;
    int line;
};

class Log {
public:
    virtual ~Log() = default;
};

class MainLog : public Log, public Singletone<MainLog> {
public:
    MainLog();
    ~MainLog() override;  // closes every output ("</body></html>", "log terminated\n")
    // Closes every output now, for a program that ends without its destructors; later lines go nowhere.
    void Close();

    void AddHtmlOutput(std::unique_ptr<LogOutput> output);   // writes the HTML header at once
    void AddPlainOutput(std::unique_ptr<LogOutput> output);  // writes "log initialized\n" at once
    // Opens "log.html" in the folder (truncating it) as an HTML output.
    void InitLogFile(const WString& folder);
    const WString& GetLogFilePath() const { return mLogPath; }

    size_t HtmlOutputCount() const { return mHtml.size(); }
    size_t PlainOutputCount() const { return mPlain.size(); }

private:
    friend class LogEntry;
    std::vector<std::unique_ptr<LogOutput>> mHtml;
    std::vector<std::unique_ptr<LogOutput>> mPlain;
    WString mLogPath;
};

// One log statement: one formatter per output; the arguments are fed to all of them, and the entry is
// written when it is destroyed.
class LogEntry {
public:
    LogEntry(MainLog& log, const LogWrapper& wrapper, const char16_t* format, const SourceLocation& where);
    ~LogEntry();
    LogEntry(const LogEntry&) = delete;
    LogEntry& operator=(const LogEntry&) = delete;

    // Feeds one argument to every output's formatter (any type FeedArgument accepts).
    template <class T>
    LogEntry& operator<<(const T& v) {
        for (auto& f : mHtml)
            FeedArgument(f, v);
        for (auto& f : mPlain)
            FeedArgument(f, v);
        return *this;
    }

private:
    MainLog& mLog;
    LogWrapper mWrapper;
    // Formatters in the order of the log's outputs; outputs added during the statement get nothing.
    std::vector<TextFormat> mHtml;
    std::vector<TextFormat> mPlain;
    // Where the statement is, for a debugger looking at the entry; it is not written.
    [[maybe_unused]] SourceLocation mWhere;
};

template <class... A>
void LogStatement(const LogWrapper& wrapper, const char16_t* format, const SourceLocation& where,
                  const A&... args) {
    LogEntry entry(MainLog::Instance(), wrapper, format, where);
    (void)(entry << ... << args);
}

}  // namespace base

#define TW_SOURCE_LOCATION                                             \
    ::base::SourceLocation {                                           \
        __FILE__, __DATE__ " " __TIME__, __PRETTY_FUNCTION__, __LINE__ \
    }

// TW_LOG(u"Cannot open '%s'\n", path): an ordinary log line (HTML wrapper with the empty class).
#define TW_LOG(format, ...)                                      \
    ::base::LogStatement(::base::LogWrapper::Ordinary(), format, \
                         TW_SOURCE_LOCATION __VA_OPT__(, ) __VA_ARGS__)
// An error line: the wrapper with the class "error" (drawn in red in log.html).
#define TW_LOG_ERROR(format, ...)                                        \
    ::base::LogStatement(::base::LogWrapper::Ordinary(u"error"), format, \
                         TW_SOURCE_LOCATION __VA_OPT__(, ) __VA_ARGS__)
// A line in a framed block (the resource manager's messages).
#define TW_LOG_BLOCK(format, ...) \
    ::base::LogStatement(::base::LogWrapper::Block(), format, TW_SOURCE_LOCATION __VA_OPT__(, ) __VA_ARGS__)
