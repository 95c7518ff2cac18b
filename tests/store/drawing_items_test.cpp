/*
 * Tests how lists of trendlines, gain rulers and notes are read from JSON text and written back.
 * Most cases send a text through ReadDrawingList into a list of shared items and compare the
 * output of DrawingListText byte for byte, so key order and number spelling count as much as
 * values. The read result reports two separate things: parsed tells whether the text was accepted
 * as a list, skipped how many elements gave no item. Some cases also hand the old text to the
 * writer, which then puts back the elements that no item stands for.
 */
#include "store/drawing_items.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/base/hostile_json.h"

using namespace Quorvant;

namespace {

// The item type appears in no argument, so a caller has to name it, as in
// RoundTrip<NoteItem>(text). The writer is not given the old text here, so the result comes from
// the items alone and a skipped element would be missing from it.
template <class Item>
QByteArray RoundTrip(const QByteArray& text, DrawingListRead* readOut = nullptr) {
  std::vector<std::shared_ptr<Item>> list;
  DrawingListRead read = ReadDrawingList(text, list);
  if (readOut) *readOut = read;
  return DrawingListText(list);
}

}  // namespace

TEST(DrawingItems, DocumentedFormsRoundTripByteForByte) {
  struct Case {
    const char* name;
    QByteArray text;
    int kind;  // 0 trendline, 1 gain ruler, 2 note
  };
  // Prices such as 30.0 must not come back as 30, and members an item has no use for must survive
  // in their places. The empty list holds no items, so its kind makes no difference.
  const std::vector<Case> cases = {
      {"sloped trendline",
       R"([{"type":"trendline","start":{"x":3,"y":12.5},"end":{"x":9,"y":14.25},"color":"FF0000","linewidth":2}])", 0},
      {"horizontal trendline",
       R"([{"type":"trendline","start":{"x":7,"y":1.5},"end":{"x":8,"y":1.5},"horizontal":true,"color":"00AA00","linewidth":1}])",
       0},
      {"gain ruler, end left of start",
       R"([{"type":"gainruler","start":{"x":20,"y":30.0},"end":{"x":4,"y":10.0},"color":"000000","linewidth":3}])", 1},
      {"gain ruler keeps a member it does not use",
       R"([{"type":"gainruler","start":{"x":1,"y":2.0},"end":{"x":3,"y":4.0},"color":"000000","linewidth":1,"horizontal":true}])", 1},
      {"note with unicode text", R"([{"type":"note","pos":{"x":0,"y":2.5},"text":"Kauf über 3€","color":"0000FF"}])", 2},
      {"unknown members kept after the known ones",
       R"([{"type":"note","pos":{"x":1,"y":2.0},"text":"a","color":"000000","pinned":true,"tags":["x"]}])", 2},
      {"two items in order",
       R"([{"type":"trendline","start":{"x":1,"y":1.0},"end":{"x":2,"y":2.0},"color":"000000","linewidth":1},{"type":"trendline","start":{"x":5,"y":1.0},"end":{"x":6,"y":2.0},"color":"111111","linewidth":4}])",
       0},
      {"empty list", "[]", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingListRead read;
    // A template argument is fixed at compile time, so the number in the table selects one of
    // three instantiations. A value other than 0 or 1 is read as a note.
    QByteArray back = c.kind == 0   ? RoundTrip<TrendlineItem>(c.text, &read)
                      : c.kind == 1 ? RoundTrip<GainRulerItem>(c.text, &read)
                                    : RoundTrip<NoteItem>(c.text, &read);
    EXPECT_EQ(back.toStdString(), c.text.toStdString());
    EXPECT_TRUE(read.parsed);
    EXPECT_EQ(read.skipped, 0);
  }
}

TEST(DrawingItems, AbsentMembersTakeTheirDefaults) {
  TrendlineList lines;
  // The element has no type member and is still read: the list passed in decides which kind of
  // item is made.
  ReadDrawingList(R"([{"start":{"x":1,"y":2},"end":{"x":3,"y":4}}])", lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->Type, "trendline");
  EXPECT_EQ(lines[0]->Color, "000000");
  EXPECT_EQ(lines[0]->LineWidth, 1);
  EXPECT_FALSE(lines[0]->Horizontal);
  EXPECT_EQ(lines[0]->End.x, 3);
  EXPECT_DOUBLE_EQ(lines[0]->End.y, 4.0);

  NoteList notes;
  ReadDrawingList(R"([{"pos":{"x":1,"y":2}}])", notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->Text, "Untitled");
  EXPECT_EQ(notes[0]->Color, "000000");

  // Defaults live in the fields only. Type, Color and LineWidth were filled in above, yet the text
  // gains none of them, and the price 2 stays 2 instead of becoming 2.0.
  EXPECT_EQ(DrawingListText(lines), R"([{"start":{"x":1,"y":2},"end":{"x":3,"y":4}}])") << "no default is added";
  EXPECT_EQ(DrawingListText(notes), R"([{"pos":{"x":1,"y":2}}])");
}

TEST(DrawingItems, NewItemsWriteTheirKeysInOrder) {
  // An item made in code has no source text to repeat, so its members are written in a fixed
  // order, including the untouched defaults 000000 and 1.
  auto line = std::make_shared<TrendlineItem>();
  line->Start = {4, 10.0};
  line->End = {5, 10.0};
  line->Horizontal = true;
  auto note = std::make_shared<NoteItem>();
  note->Pos = {2, 3.5};
  EXPECT_EQ(DrawingListText(TrendlineList{line}).toStdString(),
            R"([{"type":"trendline","start":{"x":4,"y":10.0},"end":{"x":5,"y":10.0},"horizontal":true,"color":"000000","linewidth":1}])");
  EXPECT_EQ(DrawingListText(NoteList{note}).toStdString(),
            R"([{"type":"note","pos":{"x":2,"y":3.5},"text":"Untitled","color":"000000"}])");
}

TEST(DrawingItems, MalformedElementsAreSkippedOthersKept) {
  const QByteArray good1 = R"({"type":"gainruler","start":{"x":1,"y":1.0},"end":{"x":2,"y":2.0},"color":"000000","linewidth":1})";
  const QByteArray good2 = R"({"type":"gainruler","start":{"x":3,"y":1.0},"end":{"x":4,"y":2.0},"color":"000000","linewidth":1})";
  // Each element breaks one requirement: being an object, having both points, each point being an
  // object, or each coordinate being a number that is present. The missing type is not what makes
  // them fail, since elements without one are read elsewhere.
  const std::vector<std::pair<const char*, QByteArray>> bad = {
      {"a number", "5"},
      {"null", "null"},
      {"no end", R"({"start":{"x":1,"y":1}})"},
      {"point not an object", R"({"start":[1,1],"end":{"x":2,"y":2}})"},
      {"x a text", R"({"start":{"x":"a","y":1},"end":{"x":2,"y":2}})"},
      {"y missing", R"({"start":{"x":1},"end":{"x":2,"y":2}})"},
  };
  for (const auto& [name, element] : bad) {
    SCOPED_TRACE(name);
    GainRulerList list;
    // The bad element sits between two good ones, so a reader that stopped at it would lose good2,
    // and one that rejected the whole text would lose both.
    DrawingListRead read = ReadDrawingList("[" + good1 + "," + element + "," + good2 + "]", list);
    EXPECT_TRUE(read.parsed);
    EXPECT_EQ(read.skipped, 1);
    // Written without the old text, the skipped element is gone. A caller that wants to keep it
    // has to pass that text along.
    EXPECT_EQ(DrawingListText(list), "[" + good1 + "," + good2 + "]");
    // Given the text it was read from, the list writes the skipped element back in place.
    const QByteArray text = "[" + good1 + "," + element + "," + good2 + "]";
    EXPECT_EQ(DrawingListText(list, text), text);
    // With good2 removed from the list, the merge must not bring it back from the old text: a
    // readable old element only marks a place for an item, while the unreadable one is copied.
    list.pop_back();
    EXPECT_EQ(DrawingListText(list, text), "[" + good1 + "," + element + "]") << "one deleted";
  }
}

TEST(DrawingItems, TextsThatAreNoListGiveAnEmptyList) {
  // The last value is the expected parsed. Empty and blank texts count as a list without elements,
  // whereas valid JSON that is not an array is refused just like broken JSON.
  const std::vector<std::tuple<const char*, QByteArray, bool>> cases = {
      {"empty", "", true},
      {"blank", " \n\t ", true},
      {"not JSON", "[{\"type\":", false},
      {"an object", R"({"type":"note"})", false},
      {"a text", R"("[]")", false},
      {"nested too deep", "[{\"pos\":{\"x\":1,\"y\":1},\"deep\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}]",
       false},
  };
  for (const auto& [name, text, parsed] : cases) {
    SCOPED_TRACE(name);
    // The list starts with one item, so finding it empty shows that the reader clears it even when
    // it refuses the text.
    NoteList list{std::make_shared<NoteItem>()};
    DrawingListRead read = ReadDrawingList(text, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(read.parsed, parsed);
    // The writer's merge tells the same of the text it merges with.
    bool merged = !parsed;
    // The flag starts as the opposite of what is expected, so the check passes only if the writer
    // sets it in both outcomes.
    DrawingListText(NoteList{std::make_shared<NoteItem>()}, text, &merged);
    EXPECT_EQ(merged, parsed);
  }
  bool merged = false;
  // An unreadable element such as 5 does not stop the merge; the flag concerns the old text as a
  // whole.
  DrawingListText(NoteList{}, R"([5,{"pos":{"x":1,"y":1}}])", &merged);
  EXPECT_TRUE(merged);
}

// What the merge keeps of an old text without making its items: exactly the elements
// FromJson gives no item for, for each kind.
TEST(DrawingItems, ReadableIsWhatFromJsonReads) {
  // Every value is tried against all three kinds, so a note's object also serves as a bad
  // trendline. The object with start, end and pos has the points of each kind, and 1e300 and
  // 18446744073709551615 lie beyond a signed 64-bit integer.
  const std::vector<const char*> values = {
      "5", "null", "[]", "{}", R"("pos")",
      R"({"pos":{"x":1,"y":2}})", R"({"pos":{"x":1.5,"y":-2}})", R"({"pos":{"x":1e300,"y":2}})",
      R"({"pos":{"x":"1","y":2}})", R"({"pos":{"x":1}})", R"({"pos":[1,2]})",
      R"({"start":{"x":1,"y":1},"end":{"x":2,"y":2}})", R"({"start":{"x":1,"y":1}})",
      R"({"start":{"x":1,"y":1},"end":{"x":2,"y":null}})", R"({"start":{"x":-3,"y":1},"end":{"x":2.75,"y":2},"pos":{"x":1,"y":1}})",
      R"({"start":{"x":18446744073709551615,"y":1},"end":{"x":2,"y":2}})",
  };
  for (const char* value : values) {
    SCOPED_TRACE(value);
    const Platform::Json json = Platform::Json::parse(value);
    // Only agreement is checked, so a change to one function needs the same change in the other.
    // If Readable refused an element that FromJson reads, a merge would write it twice, as item
    // and as leftover; the other way round it would be lost.
    EXPECT_EQ(TrendlineItem::Readable(json), TrendlineItem::FromJson(json) != nullptr);
    EXPECT_EQ(GainRulerItem::Readable(json), GainRulerItem::FromJson(json) != nullptr);
    EXPECT_EQ(NoteItem::Readable(json), NoteItem::FromJson(json) != nullptr);
  }
}

// An item's text is its ToJson() dumped, whether it is new, as read, changed since or
// changed back.
TEST(DrawingItems, JsonTextIsTheObjectToStore) {
  // The arguments ask for compact output with non-ASCII characters left as they are, and for
  // invalid UTF-8 to be replaced where the default handler would throw.
  const auto dumped = [](const DrawingItem& item) { return item.ToJson().dump(-1, ' ', false, Platform::Json::error_handler_t::replace); };
  TrendlineList lines;
  ReadDrawingList(
      R"([{"linewidth":2.5,"start":{"x":1.5,"y":1},"end":{"x":2,"y":2},"tag":"a"},{"type":"trendline","start":{"x":1,"y":1.0},"end":{"x":2,"y":2.0},"horizontal":false,"color":"\u00e9","linewidth":1}])",
      lines);
  NoteList notes;
  ReadDrawingList(R"([{"pos":{"x":5.5,"y":1},"text":"a","extra":[1]},{"type":"note","pos":{"x":3,"y":1.0},"text":"b"}])", notes);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(notes.size(), 2u);
  // The cases run in order on the same items and their changes add up, so reordering them changes
  // what is tested: "moved back" restores the end {2, 2} only because the case before it set {7,
  // 3.5}.
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"as read", [] {}},
      {"a point moved", [&] { lines[0]->End = {7, 3.5}; }},
      {"moved back", [&] { lines[0]->End = {2, 2}; }},
      {"width and horizontal", [&] { lines[1]->LineWidth = 4; lines[1]->Horizontal = true; }},
      {"unknown members changed", [&] { notes[0]->Extra["extra"] = 2; }},
      {"anchor moved to a whole bar", [&] { notes[0]->Pos.SetBar(5); }},
      {"a colour and a text", [&] { notes[1]->Color = "FF0000"; notes[1]->Text = QString(300, u'\u00fc'); }},
      {"new items", [&] { lines.push_back(std::make_shared<TrendlineItem>()); notes.push_back(std::make_shared<NoteItem>()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // All items are compared after each change, which also catches a text left stale by an earlier
    // case.
    for (const auto& line : lines) EXPECT_EQ(line->JsonText(), dumped(*line));
    for (const auto& note : notes) EXPECT_EQ(note->JsonText(), dumped(*note));
  }
}

// The drawing reader over hostile texts: refused ones read as text that is not JSON, an
// item at the depth limit is kept whole.
TEST(DrawingItems, HostileTextsAreRefusedOrReadWhole) {
  namespace H = TestSupport::HostileJson;
  // The object is left open on purpose: each use appends a nested value and then closes item and
  // list.
  const QByteArray note = "{\"pos\":{\"x\":1,\"y\":1},\"deep\":";
  NoteList list;
  // List and item add two levels around the nested value. Nested(98) is read whole and Nested(99)
  // below is refused, so the limit lies between them.
  DrawingListRead read = ReadDrawingList("[" + note + H::Nested(98) + "}]", list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(read.parsed);
  EXPECT_TRUE(DrawingListText(list).endsWith(",\"deep\":" + H::Nested(98) + "}]"));

  std::vector<H::Text> cases = {
      {"one level past the limit", "[" + note + H::Nested(99) + "}]", true},
      {"100,000 arrays", "[" + note + H::Nested(100000) + "}]", true},
      {"an item past the bound", "[" + H::TooWide() + "]", true},
  };
  for (const auto& t : H::FiveMegabytes()) cases.push_back(t);
  for (const H::Text& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled on every round, so that an empty list after a refusal is the reader's doing.
    list = {std::make_shared<NoteItem>()};
    read = ReadDrawingList(c.text, list);
    // Texts not marked as refused only have to get through the read; nothing is asserted about
    // their result.
    if (c.refused) {
      EXPECT_FALSE(read.parsed);
      EXPECT_TRUE(list.empty());
    }
  }
}

// An item read from a file writes back the object it was read from, whatever its fields
// could not hold; only what changed since the read is written anew.
TEST(DrawingItems, ReadItemsWriteBackWhatTheyWereReadFrom) {
  // Writing from the fields alone would alter these texts: a width of 2.5 is held as 2, a
  // trendline's bar 1.5 as 1, and a color of 5 is not a text at all.
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"horizontal false", R"([{"type":"trendline","start":{"x":1,"y":1.0},"end":{"x":2,"y":2.0},"horizontal":false,"color":"000000","linewidth":1}])"},
      {"line width 2.5", R"([{"type":"trendline","start":{"x":1,"y":1.0},"end":{"x":2,"y":2.0},"color":"000000","linewidth":2.5}])"},
      {"color not a text", R"([{"type":"trendline","start":{"x":1,"y":1.0},"end":{"x":2,"y":2.0},"color":5,"linewidth":1}])"},
      {"fractional bar", R"([{"type":"trendline","start":{"x":1.5,"y":1.0},"end":{"x":2,"y":2.0},"color":"000000","linewidth":1}])"},
      {"keys in another order, whole-number prices",
       R"([{"linewidth":1,"type":"trendline","end":{"y":2,"x":2},"start":{"x":1,"y":1},"color":"000000"}])"},
      {"only points", R"([{"start":{"x":1,"y":1},"end":{"x":2,"y":2}}])"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    TrendlineList list;
    ReadDrawingList(text, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(DrawingListText(list).toStdString(), text.toStdString());
  }

  TrendlineList list;
  ReadDrawingList(R"([{"linewidth":2.5,"horizontal":false,"start":{"x":1,"y":1},"end":{"x":2,"y":2},"tag":"a"}])", list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->LineWidth, 2);
  // Three kinds of change: linewidth is replaced where it stood, end gets new coordinates in
  // place, and color, absent from the source, goes after tag. The untouched start keeps its price
  // as 1, and no type is added.
  list[0]->LineWidth = 3;
  list[0]->End = {5, 2.5};
  list[0]->Color = "FF0000";
  EXPECT_EQ(DrawingListText(list).toStdString(),
            R"([{"linewidth":3,"horizontal":false,"start":{"x":1,"y":1},"end":{"x":5,"y":2.5},"tag":"a","color":"FF0000"}])")
      << "changed members in place, a new one after them, the rest as read";
}

TEST(DrawingItems, ANoteKeepsTheFractionOfItsAnchorUntilTheAnchorIsMoved) {
  // The whole bar is cut toward zero, not rounded down: -2.25 gives -2, where a floor would give
  // -3. RealX() still returns the full value.
  const struct {
    const char* name;
    const char* text;
    int64_t bar;
    double real;
  } cases[] = {
      {"5.5", R"([{"type":"note","pos":{"x":5.5,"y":1.0},"text":"a","color":"000000"}])", 5, 5.5},
      {"-2.25", R"([{"type":"note","pos":{"x":-2.25,"y":1.0},"text":"a","color":"000000"}])", -2, -2.25},
      {"a whole number", R"([{"type":"note","pos":{"x":7,"y":1.0},"text":"a","color":"000000"}])", 7, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NoteList notes;
    ReadDrawingList(c.text, notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->Pos.x, c.bar);
    EXPECT_EQ(notes[0]->Pos.RealX(), c.real);
    EXPECT_EQ(DrawingListText(notes).toStdString(), c.text);
    // Moved by the editor: a whole bar.
    notes[0]->Pos.SetBar(9);
    // Setting a bar drops the fraction, so 5.5 moved to 9 is 9 and not 9.5. The price beside it
    // keeps its spelling 1.0.
    EXPECT_EQ(notes[0]->Pos.RealX(), 9);
    EXPECT_EQ(DrawingListText(notes).toStdString(),
              R"([{"type":"note","pos":{"x":9,"y":1.0},"text":"a","color":"000000"}])");
  }
  // A line's points keep whole bars only: the fraction is written back as read all the same.
  TrendlineList lines;
  ReadDrawingList(R"([{"type":"trendline","start":{"x":1.5,"y":1.0},"end":{"x":2,"y":2.0}}])", lines);
  ASSERT_EQ(lines.size(), 1u);
  // Unlike a note's anchor, a line's point has lost the .5 even in RealX().
  EXPECT_EQ(lines[0]->Start.RealX(), 1);
}

// Writing a list merged with the text it was read from: each element of that text that is
// no item goes back at its own place, or after the list's items once the list is shorter
// (items deleted), whatever the number and places of such elements.
TEST(DrawingItems, UnreadableOldElementsGoBackAtTheirPlaces) {
  // The same text serves as input and as expected output, which works because an unchanged item
  // writes back what it was read from.
  const auto note = [](int x) {
    return R"({"type":"note","pos":{"x":)" + QByteArray::number(x) + R"(,"y":1},"text":"a","color":"000000"})";
  };
  // None of these can be a note: a number, null, an object without pos, and an array.
  const QByteArray b1 = "5", b2 = "null", b3 = R"({"type":"note"})", b4 = R"(["x",{"y":[1]}])";
  const auto list = [&](const std::vector<int>& xs) {
    NoteList notes;
    for (const int x : xs) {
      // Each note is read from a list of its own, so nothing in it refers to the old text, and the
      // merge has only the order of the list to go by.
      NoteList one;
      ReadDrawingList("[" + note(x) + "]", one);
      notes.push_back(x < 0 ? nullptr : one.front());
    }
    return notes;
  };
  // Take the deleted case: the old text is note 1, b1, note 2, b2, b3 and the list holds note 1
  // only. Note 1 takes the first place and b1 the second; nothing is left for note 2's place, so
  // b2 and b3 follow directly. An empty slot takes no place either: in {1, -1, 2} note 2 still
  // lands after b1. An old text that is no list adds nothing.
  const struct {
    const char* name;
    std::vector<int> notes;  // the list's notes by x; -1 an empty slot
    QByteArray old;
    QByteArray written;
  } cases[] = {
      {"between and around the items", {1, 2}, "[" + b1 + "," + note(1) + "," + b2 + "," + note(2) + "," + b3 + "]",
       "[" + b1 + "," + note(1) + "," + b2 + "," + note(2) + "," + b3 + "]"},
      {"items deleted: the rest after the list", {1}, "[" + note(1) + "," + b1 + "," + note(2) + "," + b2 + "," + b3 + "]",
       "[" + note(1) + "," + b1 + "," + b2 + "," + b3 + "]"},
      {"items added after them", {1, 7, 8}, "[" + b1 + "," + note(1) + "]",
       "[" + b1 + "," + note(1) + "," + note(7) + "," + note(8) + "]"},
      {"an empty list", {}, "[" + b1 + "," + note(1) + "," + b4 + "]", "[" + b1 + "," + b4 + "]"},
      {"only unreadable old elements", {3}, "[" + b1 + "," + b2 + "," + b3 + "," + b4 + "]",
       "[" + b1 + "," + b2 + "," + b3 + "," + b4 + "," + note(3) + "]"},
      {"beyond the list's end", {1}, "[" + note(1) + "," + note(2) + "," + note(3) + "," + b4 + "]", "[" + note(1) + "," + b4 + "]"},
      {"empty slots left out", {1, -1, 2}, "[" + note(1) + "," + b1 + "," + note(2) + "]",
       "[" + note(1) + "," + b1 + "," + note(2) + "]"},
      {"an old text that is no list", {1, 2}, R"({"a":5})", "[" + note(1) + "," + note(2) + "]"},
      {"an old text that is no JSON", {1}, "[5,", "[" + note(1) + "]"},
      {"an empty old list", {1}, "[]", "[" + note(1) + "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawingListText(list(c.notes), c.old), c.written);
  }
}
