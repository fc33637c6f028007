#pragma once

#include <string>
#include <vector>

#include "printing/layoutframe.h"

// The picking list's statements and its comment, apart from drawing.
namespace zerib::printing {

// The picking document's header row and its lines with the article data the pickers need,
// grouped by article group and in article-code order within a group.
std::vector<std::string> PickingHeaderSql(const DocKey& key);
std::vector<std::string> PickingLinesSql(const DocKey& key);

// The comment printed under the first page header: the comment, the closing comment and the
// origin, each on a line of its own when not blank.
std::vector<std::string> PickingCommentLines(const std::string& comment,
                                             const std::string& closingComment,
                                             const std::string& origin);

}  // namespace zerib::printing
