// What the article text pane shows of an article file: the header lines hidden unless
// full headers are on, rot 13 over the body (or the whole text when the headers are
// hidden), a size limit and the spoiler warning.
#pragma once
#include <string>

// The pane reads at most this much of a file; a file of one byte more still counts as
// fitting (the byte it loses is its last LF).
enum { kArticleReadLimit = 32675, kArticleFitLimit = 32676 };

struct ArticleDisplay {
    size_t start = 0;        // where the shown text begins in what was read
    long rot13From = -1;     // rot 13 applies from here to the end; -1 when off
    std::string text;        // what the edit control shows
    const char* status = "";
    int beeps = 0;
};

// bytes: the first kArticleReadLimit bytes of the file (or all of it); fileSize its length.
ArticleDisplay DisplayArticle(const std::string& bytes, long fileSize, bool fullHeaders, bool rot13);
