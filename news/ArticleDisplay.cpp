// The text pane's display rule.
#include "ArticleDisplay.h"

#include "NewsText.h"

namespace {

// After the first empty line (the end of the header lines), or 0 when there is none.
size_t BodyStart(const std::string& bytes)
{
    size_t at = bytes.find("\r\n\r\n");
    return at == std::string::npos ? 0 : at + 4;
}

}  // namespace

ArticleDisplay DisplayArticle(const std::string& bytes, long fileSize, bool fullHeaders, bool rot13)
{
    ArticleDisplay d;
    std::string buffer = bytes.substr(0, kArticleReadLimit);
    d.start = fullHeaders ? 0 : BodyStart(buffer);
    if (rot13) {
        // Shown header lines stay readable; hidden ones do not matter.
        d.rot13From = static_cast<long>(fullHeaders ? BodyStart(buffer) : 0);
        if (buffer.size() > static_cast<size_t>(d.rot13From))
            Rot13(&buffer[static_cast<size_t>(d.rot13From)], buffer.size() - static_cast<size_t>(d.rot13From));
    }
    d.text = buffer.substr(d.start);
    if (buffer.find('\f') != std::string::npos) {
        d.beeps = 2;
        d.status = "Spoiler Alert!";
    } else if (fileSize > kArticleFitLimit) {
        d.beeps = 1;
        d.status = "Article too large to be displayed";
    } else {
        d.status = "Article loaded";
    }
    return d;
}
