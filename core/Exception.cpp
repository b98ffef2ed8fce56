// The error record, and the HTML error log that a fatal error leaves behind.
#include "core/Exception.h"

#include <cstdio>

#include "core/Resources.h"
#include "platform/Text.h"
#include "platform/UserFolders.h"

namespace {

// Returns an owned copy, so the record stays valid after the caller's text is gone. Only empty
// text is replaced; a blank such as u" " is kept.
std::u16string OrDefault(std::u16string_view text, std::u16string_view fallback)
{
    return std::u16string(text.empty() ? fallback : text);
}

// Text for the log's HTML: markup characters from file names, save names or scripts are written as
// entities, so the log shows them instead of obeying them. Parameters may carry line breaks ("<br>"),
// which stay line breaks.
std::u16string HtmlText(std::u16string_view text, bool keepLineBreaks)
{
    // Works unit by unit: the markup characters are never halves of a surrogate pair, so pairs
    // pass through intact.
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (keepLineBreaks && text[i] == u'<') {
            std::u16string tag;
            std::size_t end = i + 1;
            // Collects at most six lower-cased units after the '<', enough for the longest
            // accepted form "br /", so a stray '<' doesn't scan the rest of the text.
            while (end < text.size() && end - i <= 6 && text[end] != u'>')
                tag += static_cast<char16_t>(text[end] >= u'A' && text[end] <= u'Z' ? text[end] + 32
                                                                                    : text[end]),
                    ++end;
            // For "<BR />" at i = 0 the tag is "br /" and end is 5; i moves to the '>' and the
            // loop's increment steps past it. Anything else falls through to the switch, where its
            // '<' becomes an entity.
            if (end < text.size() && text[end] == u'>' && (tag == u"br" || tag == u"br/" || tag == u"br /")) {
                out += u"<br>";
                i = end;
                continue;
            }
        }
        switch (text[i]) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

} // namespace

Exception::Exception(std::u16string_view description, std::u16string_view sourceClass,
                     std::optional<std::u16string> parameters, int line, std::string_view file)
    : description_(OrDefault(description, u"Unknown Error")),
      sourceClass_(OrDefault(sourceClass, u"Unknown Source")), parameters_(std::move(parameters)),
      line_(line), file_(file.empty() ? std::u16string(u"not specified") : platform::Utf8ToUtf16(file))
{
}

// Gives one line for the console, such as "a.cpp:12: FileWriter: text (parameters)". The brackets
// depend on parameters being present, so an empty string still prints "()".
std::string Exception::Summary() const
{
    std::string line = platform::Utf16ToUtf8(file_) + ":" + std::to_string(line_) + ": " +
                       platform::Utf16ToUtf8(sourceClass_) + ": " + platform::Utf16ToUtf8(description_);
    if (parameters_)
        line += " (" + platform::Utf16ToUtf8(*parameters_) + ")";
    return line;
}

// The formatted bytes are read as UTF-8, so text passed for %s must be UTF-8 too.
std::u16string FormatParams(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string text = platform::FormatV(format, args);
    va_end(args);
    return platform::Utf8ToUtf16(text);
}

std::filesystem::path ErrorLogPath()
{
    const std::filesystem::path folder =
        platform::SaveFolder(platform::Utf16ToUtf8(LoadResourceString(kResEditionTitle)));
    // An empty path is passed on as the sign that there is no save folder; appending the name to
    // it would give a relative path in the current directory.
    return folder.empty() ? folder : folder / "ErrorLog.html";
}

// Builds the whole page in memory before opening the file, which replaces an earlier log. Returns
// true only when every byte was written and the close succeeded.
bool WriteErrorLog(const Exception& error)
{
    std::u16string log = u"<html>\n<head><title>Korvane Error Log</title></head>\n"
                         u"<body text=\"#008000\" bgcolor=\"#000000\">\n<h2>Korvane Error Log</h2>\n";
    log += u"<p><b>Exception thrown from file: \"";
    log += HtmlText(error.File(), false);
    log += u"\" at line no: ";
    log += platform::Utf8ToUtf16(std::to_string(error.Line()));
    log += u"</b></p><p><b>Description:<br></b>";
    log += HtmlText(error.Description(), true);
    log += u"</p><p><b>Source Class:</b><font face=\"Courier\"> ";
    log += HtmlText(error.SourceClass(), false);
    log += u"</font></p><p><b>Parameters:<br></b><font face=\"Courier\">";
    log += error.Parameters() ? HtmlText(*error.Parameters(), true) : std::u16string(u"<none>");
    log += u"</font></p>";
    log += u"</body>\n</html>";

    const std::filesystem::path path = ErrorLogPath();
    if (path.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::string bytes;
    bytes.reserve(log.size() * 2);
    for (char16_t unit : log) {
        // Low byte first, whatever the machine's own order: 'K' (0x004B) is written as 4B 00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the test so that the file is closed even after a short write; it
    // can also report buffered bytes that failed to reach the file.
    return std::fclose(file) == 0 && written;
}

// The summary reaches stderr whether or not the log was written, and the result is 1 in both
// cases.
int ReportFatalError(const Exception& error)
{
    if (WriteErrorLog(error))
        std::fprintf(stderr, "korvane: fatal error: %s (the error log is %s)\n", error.Summary().c_str(),
                     ErrorLogPath().c_str());
    else
        std::fprintf(stderr, "korvane: fatal error: %s (no error log could be written)\n",
                     error.Summary().c_str());
    return 1;
}
