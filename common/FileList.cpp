/*
 * Scans the text once and cuts it at line ends; the file variant only fetches the data.
 */
#include "common/FileList.h"

#include "kerapo/FileUtils.h"

std::vector<std::string> splitFileList(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        // In "ab\r\ncd\n" the LF comes with i equal to start, so CRLF adds no empty line.
        if (i > start) lines.push_back(text.substr(start, std::min(i - start, kFileListMaxLine)));
        start = i + 1;
    }
    return lines;  // text after the last CR or LF is not a line
}

std::vector<std::string> getFileListFrom(const std::string& path) {
    return splitFileList(kerapo::FileUtils::getInstance()->getFileData(path));
}
