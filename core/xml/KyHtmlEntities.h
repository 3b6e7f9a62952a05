// The named character references of HTML 4 (the five of XML among them).
#pragma once

#include <string_view>

// The code point of the reference name: the name as written when HTML 4 has
// it ("auml" -> U+00E4, "Auml" -> U+00C4), else the same name in any case
// ("AMP" -> "&"), preferring the capital of two names that differ only in
// case. 0 when there is none.
char32_t KyLookupHtmlEntity(std::string_view name);
