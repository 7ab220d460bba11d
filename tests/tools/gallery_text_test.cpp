// What the gallery puts into its pages and its state file, whatever a name holds.

#include <gtest/gtest.h>

#include <string>

#include "tools/gallery/gallery_pages.hpp"
#include "tools/gallery/gallery_state.hpp"
#include "tools/gallery/web_text.hpp"

namespace {

using namespace tools::gallery;

TEST(GalleryText, EscapesForEachPlace) {
  struct Case {
    std::string in, html, json, url;
  };
  const std::vector<Case> cases = {
      {"plain.EXE", "plain.EXE", "plain.EXE", "plain.EXE"},
      {"<script>&\"'", "&lt;script&gt;&amp;&quot;&#39;", "\\u003cscript\\u003e\\u0026\\\"'",
       "%3Cscript%3E%26%22%27"},
      {"a b/c?d#e%f", "a b/c?d#e%f", "a b/c?d#e%f", "a%20b%2Fc%3Fd%23e%25f"},
      {"tab\tnew\nline\\", "tab\tnew\nline\\", "tab\\u0009new\\u000aline\\\\",
       "tab%09new%0Aline%5C"},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9", "caf%C3%A9"},
      // Bytes that are no UTF-8 show as U+FFFD and still reach the file in the address.
      {"bad\xFF\xC3(", "bad\xEF\xBF\xBD\xEF\xBF\xBD(", "bad\xEF\xBF\xBD\xEF\xBF\xBD(",
       "bad%FF%C3%28"},
      {"javascript:x", "javascript:x", "javascript:x", "javascript%3Ax"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeHtml(c.in), c.html) << c.in;
    EXPECT_EQ(EscapeJson(c.in), c.json) << c.in;
    EXPECT_EQ(PercentEncode(c.in), c.url) << c.in;
  }
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(ValidUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong "/"
}

TEST(GalleryState, RoundTripsEveryName) {
  GalleryState state{"0.1 online x", {}};
  state.entries.push_back(
      {{"sub folder", "a%b <c>.EXE"}, formats::ProgramKind::kIntro, 256, 192, true});
  state.entries.push_back({{"P.EXE"}, formats::ProgramKind::kShowpic, 200, 150, false});
  const GalleryState read = ReadState(StateText(state));
  EXPECT_EQ(read.key, state.key);
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].source, state.entries[0].source);
  EXPECT_TRUE(read.entries[0].has_preview);
  EXPECT_EQ(read.entries[1].kind, formats::ProgramKind::kShowpic);
  EXPECT_EQ(read.entries[1].thumbnail_width, 200);
}

// A state file is the site's, which someone else may have written: a line that would lead
// the removal of stale pages out of the site's f/ folder is dropped, as is one it cannot read.
TEST(GalleryState, DropsLinesThatLeadOutOfTheSite) {
  const std::string head = "picture-tool gallery 1\nkey k\n";
  const std::vector<std::string> refused = {
      "file intro 1 1 0 ..",    "file intro 1 1 0 a/../..", "file intro 1 1 0 %2E%2E",
      "file intro 1 1 0 a%2Fb", "file intro 1 1 0 a%00b",   "file intro 1 1 0 a//b",
      "file intro 1 1 0 /etc",  "file intro 1 1 0 .",       "file intro 1 1 0 a%2",
      "file other 1 1 0 a",     "file intro -1 1 0 a",      "file intro 1 1 2 a",
      "file intro 1 1 0 a b",   "file intro 1 1 0",         "file intro x 1 0 a",
  };
  for (const std::string& line : refused)
    EXPECT_TRUE(ReadState(head + line + "\n").entries.empty()) << line;
  EXPECT_EQ(ReadState(head + "file intro 1 1 0 a%2Eb\n").entries.at(0).source.at(0), "a.b");
  EXPECT_TRUE(ReadState("something else\nkey k\nfile intro 1 1 0 a\n").entries.empty());
}

TEST(GalleryPages, LinksAreRelativeAndNamesEscaped) {
  FileDetails file;
  file.entry = {{"sub", "<x>&.EXE"}, formats::ProgramKind::kIntro, 256, 192, true};
  file.words.scroller = "Hello </pre><script>";
  const std::string page = FilePage(file, {});
  EXPECT_NE(page.find("src=\"download/%3Cx%3E%26.EXE\""), std::string::npos);
  EXPECT_NE(page.find("src=\"../../../player/player-element.js\""), std::string::npos);
  EXPECT_NE(page.find("type=\"application/json+oembed\" href=\"oembed.json\""), std::string::npos);
  EXPECT_NE(page.find("Hello &lt;/pre&gt;&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<x>"), std::string::npos);
  EXPECT_EQ(page.find("://"), std::string::npos);  // nothing absolute

  const std::string index = IndexPage(std::span(&file.entry, 1), {});
  EXPECT_NE(index.find("href=\"f/sub/%3Cx%3E%26.EXE/index.html\""), std::string::npos);
  EXPECT_NE(index.find("preview.webp"), std::string::npos);
  EXPECT_EQ(index.find("<x>"), std::string::npos);

  // oEmbed: relative without the site's address, absolute with it (and a thumbnail then).
  EXPECT_NE(OembedDocument(file.entry, {}).find("src=\\\"embed.html\\\""), std::string::npos);
  const std::string absolute = OembedDocument(file.entry, {false, "https://example.org/site"});
  EXPECT_NE(absolute.find("https://example.org/site/f/sub/%3Cx%3E%26.EXE/embed.html"),
            std::string::npos);
  EXPECT_NE(absolute.find("\"thumbnail_width\": 256"), std::string::npos);
  // And so is the discovery link, which a reader of oEmbed finds from the page's address.
  EXPECT_NE(FilePage(file, {false, "https://example.org/site/"})
                .find("href=\"https://example.org/site/f/sub/%3Cx%3E%26.EXE/oembed.json\""),
            std::string::npos);
}

}  // namespace
