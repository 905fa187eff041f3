// The match of a later-list line's code among the earlier list's, whatever
// the forms of the two lists: two codes match when they are the same text,
// a fixed-column list's code read in code page 850 and a delimited list's
// in UTF-8.
#pragma once

#include <cstring>
#include <string_view>

#include "lists/code_index.h"
#include "lists/share_table.h"
#include "platform/code_page_850.h"
#include "platform/text_encoding.h"

namespace tollvane {

class CodeMatch {
 public:
  // `index` is the index of `table`; both must outlive this.
  CodeMatch(const CodeIndex& index, const ShareTable& table) : index_(index), table_(table) {}

  // The match of a fixed-column line's code field.
  CodeIndex::Match find(const CodeIndex::CodeField& code) const {
    if (!table_.hasFullTexts()) return index_.find(code);
    char utf8[kCodeWidth * kMaxUtf8PerSingleByte];
    return index_.find({utf8, codePage850ToUtf8({code, strnlen(code, kCodeWidth)}, utf8)}, table_);
  }
  // The match of a delimited line's whole code.
  CodeIndex::Match find(std::string_view code) const {
    if (table_.hasFullTexts()) return index_.find(code, table_);
    // A fixed-column list holds only codes of at most kCodeWidth characters
    // of code page 850.
    CodeIndex::CodeField field{};
    std::size_t size = 0;
    if (!utf8ToCodePage850Exactly(code, kCodeWidth, field, size) || std::memchr(field, '\0', size) != nullptr) {
      return {0, 0};
    }
    return index_.find(field);
  }

  void prefetch(const CodeIndex::CodeField& code) const {
    if (!table_.hasFullTexts()) index_.prefetch(code);
  }
  void prefetch(std::string_view code) const {
    if (table_.hasFullTexts()) index_.prefetch(code);
  }

 private:
  const CodeIndex& index_;
  const ShareTable& table_;
};

}  // namespace tollvane
