// Filler words for the text lines of a secure redaction: seeded, so a line always gets the same words.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantle::annotation {

inline constexpr std::array<std::string_view, 62> kFillerWords = {
    "lorem",      "ipsum",     "dolor",         "sit",       "amet",      "consectetur", "adipiscing",
    "elit",       "sed",       "do",            "eiusmod",   "tempor",    "incididunt",  "ut",
    "labore",     "et",        "dolore",        "magna",     "aliqua",    "enim",        "ad",
    "minim",      "veniam",    "quis",          "nostrud",   "exercitation", "ullamco",  "laboris",
    "nisi",       "aliquip",   "ex",            "ea",        "commodo",   "consequat",   "duis",
    "aute",       "irure",     "in",            "reprehenderit", "voluptate", "velit",   "esse",
    "cillum",     "fugiat",    "nulla",         "pariatur",  "excepteur", "sint",        "occaecat",
    "cupidatat",  "non",       "proident",      "sunt",      "culpa",     "qui",         "officia",
    "deserunt",   "mollit",    "anim",          "id",        "est",       "laborum",
};

// Words separated by single spaces, first letter upper-case, at least `budget` characters long and
// overshooting by less than one word and a space; a budget of 0 or less gives an empty text.
std::string filler_words(std::uint64_t seed, std::int64_t budget);

}  // namespace vantle::annotation
