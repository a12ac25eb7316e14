/*
 * Implements the log's outputs and the statement object that sends one formatted message to each
 * of them. MainLog keeps two lists of outputs, HTML and plain. Adding an output writes its opening
 * text at once, and Close writes the closing text and then drops the outputs. A LogEntry makes one
 * formatter for each output present when it is built, and LogStatement feeds the arguments into
 * all of them. The entry's destructor writes each finished text to the output at the same index,
 * wrapped in the wrapper's tags on HTML outputs.
 */
#include "Tarnwell/Core/Base/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace base {

namespace {

constexpr char16_t kHtmlHeader[] =
    u"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">"
    u"<meta http-equiv=Content-Language content=ru><style>\n"
    u"body {font-family:verdana;}\n"
    u"hr { size:1px;color:000000 }\n"
    u"div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;"
    u"background:#CCCCCC;font-weight:bold;padding-bottom:0px; }\n"
    u"span.info { color:000000; }\n"
    u"div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; }\n"
    u"div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;background:#DDDDDD;}\n"
    u"</style></head>\n"
    u"<body>\n";

}  // namespace

void LogDebugOutput::Write(const WString& text) {
    std::string utf8 = ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

LogUtf8File::LogUtf8File(const WString& path) {
    // If open fails, mFd stays -1 and Write then drops every line. Mode 0644 applies only when the
    // file is newly created.
    mFd = ::open(ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

LogUtf8File::~LogUtf8File() {
    if (mFd >= 0)
        ::close(mFd);
}

void LogUtf8File::Write(const WString& text) {
    if (mFd < 0)
        return;
    // Unbuffered writes: the file is complete after every line even if the process dies.
    std::string utf8 = ToUtf8(text);
    const char* p = utf8.data();
    size_t left = utf8.size();
    while (left > 0) {
        // A short write advances p by n and sends the rest. A call interrupted by EINTR is simply
        // repeated.
        ssize_t n = ::write(mFd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // lost; logging never fails its caller
        p += n;
        left -= static_cast<size_t>(n);
    }
}

LogWrapper LogWrapper::Ordinary(WStringView className) {
    return LogWrapper{u"<div class=\"" + WString(className) + u"\">", u"</div>"};
}

LogWrapper LogWrapper::Block() {
    return LogWrapper{u"<div class=\"block\">", u"</div>"};
}

MainLog::MainLog() = default;

MainLog::~MainLog() {
    Close();
}

void MainLog::Close() {
    for (auto& out : mHtml)
        out->Write(u"</body></html>");
    mHtml.clear();
    for (auto& out : mPlain)
        out->Write(u"log terminated\n");
    mPlain.clear();
}

void MainLog::AddHtmlOutput(std::unique_ptr<LogOutput> output) {
    if (!output)
        return;
    output->Write(kHtmlHeader);
    mHtml.push_back(std::move(output));
}

void MainLog::AddPlainOutput(std::unique_ptr<LogOutput> output) {
    if (!output)
        return;
    output->Write(u"log initialized\n");
    mPlain.push_back(std::move(output));
}

void MainLog::InitLogFile(const WString& folder) {
    mLogPath = folder;
    // A separator is added only to a non-empty folder that lacks one, so "logs" gives
    // "logs/log.html" and "" gives "log.html".
    if (!mLogPath.empty() && mLogPath.back() != u'/' && mLogPath.back() != u'\\')
        mLogPath += u'/';
    mLogPath += u"log.html";
    // This entry is written when LogStatement returns, before the file is added, so the new file
    // does not receive this line.
    TW_LOG(u"%s(0): Html log file\n", mLogPath);
    AddHtmlOutput(std::make_unique<LogUtf8File>(mLogPath));
}

LogEntry::LogEntry(MainLog& log, const LogWrapper& wrapper, const char16_t* format,
                   const SourceLocation& where)
    : mLog(log), mWrapper(wrapper), mWhere(where) {
    WStringView text = format ? WStringView(format) : WStringView();
    mHtml.reserve(log.mHtml.size());
    for (size_t i = 0; i < log.mHtml.size(); ++i)
        mHtml.emplace_back(text);
    mPlain.reserve(log.mPlain.size());
    for (size_t i = 0; i < log.mPlain.size(); ++i)
        mPlain.emplace_back(text);
}

LogEntry::~LogEntry() {
    // Bounded by both counts, so indices the log no longer has (after Close cleared its lists) are
    // skipped.
    for (size_t i = 0; i < mHtml.size() && i < mLog.mHtml.size(); ++i) {
        mLog.mHtml[i]->Write(mWrapper.open + mHtml[i].Finish() + mWrapper.close);
    }
    for (size_t i = 0; i < mPlain.size() && i < mLog.mPlain.size(); ++i) {
        mLog.mPlain[i]->Write(mPlain[i].Finish());
    }
}

}  // namespace base
