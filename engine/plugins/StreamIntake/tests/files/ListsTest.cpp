// Lists of media that play as one timeline, the XML they come in, and the list of units with advertisements.
#include "FileServer.h"
#include "Mp4Judge.h"
#include "base/Files.h"
#include "engine/plugins/StreamIntake/source/multi/CMulMediaNormalSource.h"
#include "engine/plugins/StreamIntake/splitter/CMulStreamIntake.h"
#include "engine/plugins/StreamIntake/xml/CXmlDoc.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <atomic>

namespace intake::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// ---- XML ----

TEST(CXmlDoc, WalksElementsAndReadsTextsAndAttributes) {
    CXmlDoc xml;
    // One text brings together a prolog, a comment, a namespace prefix, an entity, a CDATA section
    // and text split by a child element, so the walk below meets each of them in turn.
    ASSERT_TRUE(xml.LoadDocument("<?xml version='1.0'?><!-- list --><x:a><b>1</b><b>2</b>"
                                 "<c x=\"1 &amp; 2\"/><d><![CDATA[<&amp;]]></d><e>t<f/>u</e></x:a>"))
        << xml.error();
    // The tag is written x:a, so a name without its prefix is enough to find it.
    ASSERT_TRUE(xml.SeekElement("a"));
    ASSERT_TRUE(xml.EnterElement());
    ASSERT_TRUE(xml.SeekElement("b"));
    EXPECT_EQ(xml.text(), "1");
    ASSERT_TRUE(xml.SeekElement("b"));
    EXPECT_EQ(xml.text(), "2");
    // A search that fails must not move the cursor. The next line relies on that to read the
    // second b again.
    EXPECT_FALSE(xml.SeekElement("b"));
    EXPECT_EQ(xml.text(), "2") << "the second b stays current";
    ASSERT_TRUE(xml.SeekElement("c"));
    EXPECT_EQ(xml.attribute("x"), "1 & 2");
    EXPECT_EQ(xml.text(), "");
    EXPECT_EQ(xml.attribute("y"), std::nullopt);
    ASSERT_TRUE(xml.SeekElement("d"));
    // Inside CDATA the characters &amp; are plain text and stay undecoded, unlike the entity in
    // the attribute of c, which came out as &.
    EXPECT_EQ(xml.text(), "<&amp;");
    ASSERT_TRUE(xml.SeekElement("e"));
    // The text of an element stops at its first child: e holds t, then f, then u, and only the t
    // is returned.
    EXPECT_EQ(xml.text(), "t");

    char small[4];
    // The size goes in as the room available and comes back as the room needed. Five digits and a
    // terminating zero make 6, more than the 4 offered.
    std::size_t size = sizeof(small);
    ASSERT_TRUE(xml.LoadDocument("<a>12345</a>") && xml.SeekElement("a"));
    EXPECT_EQ(xml.ReadText(small, size), CXmlDoc::kBufferTooSmall);
    EXPECT_EQ(size, 6u);
}

TEST(CXmlDoc, FindsChildrenAndHandsOutMarkupNamesAndAttributes) {
    const char* text = "<list><seg n=\"1\" empty=\"\" t='a&lt;b'>x</seg><seg>y</seg><end/></list>";
    CXmlDoc xml;
    ASSERT_TRUE(xml.LoadDocument(text));
    ASSERT_TRUE(xml.SeekElement("list"));
    // This looks among the children of list without entering it. The cursor stays on list, as
    // tagName() shows further down, while the child calls read the element found.
    ASSERT_TRUE(xml.FindChildElement("seg"));
    EXPECT_EQ(xml.childText(), "x");
    EXPECT_EQ(xml.childAttribute("n"), "1");
    EXPECT_EQ(xml.childTagName(), "seg");
    // The search goes on from the child found before, and passes over the second seg to reach end.
    ASSERT_TRUE(xml.FindChildElement("end"));
    EXPECT_EQ(xml.tagName(), "list");
    EXPECT_TRUE(xml.isWellFormed());
    // Entering goes to the child found last; the walk starts afresh from a loaded text.
    ASSERT_TRUE(xml.LoadDocument(text) && xml.SeekElement("list") && xml.EnterElement() && xml.SeekElement("seg"));
    using Pair = std::pair<std::string, std::string>;
    // The attribute empty is missing from the result because its value is empty, and the value of
    // t comes back decoded.
    EXPECT_THAT(xml.attributes(), ElementsAre(Pair("n", "1"), Pair("t", "a<b")));
    // The markup runs from the current element over the neighbours of the same name, so both seg
    // elements come out as one piece. It is copied as written, with its quotes and entities
    // untouched.
    EXPECT_EQ(xml.outerMarkup("seg"), "<seg n=\"1\" empty=\"\" t='a&lt;b'>x</seg><seg>y</seg>");
    // The current element is a seg, so asking for the markup of end gives nothing, although an end
    // follows further on.
    EXPECT_EQ(xml.outerMarkup("end"), std::nullopt);
    // The flag decides whether apostrophes are encoded as well. Without it they pass through, as
    // the next check shows.
    EXPECT_EQ(CXmlDoc::encodeEntities("a<b & 'c'", true), "a&lt;b &amp; &apos;c&apos;");
    EXPECT_EQ(CXmlDoc::encodeEntities("'c'", false), "'c'");
}

TEST(CXmlDoc, RefusesBrokenAndAbusiveTextsWithAReason) {
    CXmlDoc xml;
    EXPECT_FALSE(xml.LoadDocument("<a><b></a>"));
    EXPECT_EQ(xml.error(), "End tag does not match element b");
    // After a failed load there is nothing to walk, not even the part that was read before the
    // error.
    EXPECT_FALSE(xml.SeekElement("a"));

    // A name of 255 characters goes into the message whole.
    const std::string longName(255, 'n');
    EXPECT_FALSE(xml.LoadDocument("<" + longName + "></b>"));
    EXPECT_EQ(xml.error(), "End tag does not match element " + longName);
    // The long tag has no end tag, yet the load succeeds: as it does not count as an element, it
    // need not be closed either.
    EXPECT_TRUE(xml.LoadDocument("<a><" + std::string(5000, 'n') + "></a>")) << "too long for a name: passed over";

    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // None of these elements is closed, but the depth limit is met before the end of the text, so
    // the error names the nesting and not a missing end tag.
    EXPECT_FALSE(xml.LoadDocument(deep));
    EXPECT_EQ(xml.error(), "Elements nest too deep");
    // The text ends inside a quoted attribute value, which must end in a refusal and not in
    // reading on past the end.
    EXPECT_FALSE(xml.LoadDocument("<a x='1"));
}

TEST(CXmlDoc, AddsElementsAndAttributesAndKeepsItsIndexInStep) {
    CXmlDoc xml;
    ASSERT_TRUE(xml.LoadDocument("<list><a/><b x=\"1\"></b></list>"));
    ASSERT_TRUE(xml.SeekElement("list") && xml.EnterElement() && xml.SeekElement("a"));
    // With true the new element goes inside the current one; with false it goes behind it as a
    // sibling. A child added this way becomes the found child, while a itself stays current.
    ASSERT_TRUE(xml.AddElement("c", "1 < 2", true)) << "into an empty element, which opens";
    EXPECT_EQ(xml.childText(), "1 < 2");
    // The third argument picks the element to change: true means the child just added, and leaving
    // it out means the current element, as in the calls on b below.
    ASSERT_TRUE(xml.SetAttribute("y", "it's", true));
    EXPECT_EQ(xml.childAttribute("y"), "it's");
    EXPECT_EQ(xml.childText(), "1 < 2");
    // Unlike a new child, a new sibling becomes the current element, so the search for b starts
    // from d.
    ASSERT_TRUE(xml.AddElement("d", "", false)) << "a sibling after a";
    EXPECT_EQ(xml.tagName(), "d");
    ASSERT_TRUE(xml.SeekElement("b"));
    // The new value is longer than the old 1, so all markup behind it moves. The reads that follow
    // would miss their places if the index did not move along.
    ASSERT_TRUE(xml.SetAttribute("x", "longer"));
    ASSERT_TRUE(xml.SetAttribute("z", "&"));
    EXPECT_EQ(xml.attribute("x"), "longer");
    ASSERT_TRUE(xml.AddElement("e", "t", true)) << "into an element with empty content";
    // Line breaks are part of the expected result: a child gets one before and one after it, a
    // sibling one after it. The text that was already there keeps its layout.
    EXPECT_EQ(xml.document(), "<list><a>\r\n<c y=\"it&apos;s\">1 &lt; 2</c>\r\n</a><d/>\r\n"
                              "<b x=\"longer\" z=\"&amp;\">\r\n<e>t</e>\r\n</b></list>");

    // The edited index answers as an index of the text loaded afresh does; a copy goes its own way.
    CXmlDoc fresh;
    ASSERT_TRUE(fresh.LoadDocument(xml.document()));
    ASSERT_TRUE(fresh.SeekElement("list") && fresh.EnterElement() && fresh.SeekElement("b"));
    CXmlDoc edited = xml;
    for (CXmlDoc* doc : {&edited, &fresh}) {
        SCOPED_TRACE(doc == &fresh ? "fresh" : "edited");
        EXPECT_EQ(doc->tagName(), "b");
        EXPECT_EQ(doc->attributes().size(), 2u);
        EXPECT_EQ(doc->outerMarkup("b"), "<b x=\"longer\" z=\"&amp;\">\r\n<e>t</e>\r\n</b>");
        ASSERT_TRUE(doc->EnterElement());
        // In the edited document AddElement left e as the found child, so entering lands on it
        // directly. The fresh one has found no child yet and has to look for e after entering.
        if (doc == &fresh) {
            ASSERT_TRUE(doc->SeekElement("e"));
        }
        EXPECT_EQ(doc->text(), "t");
        // Two steps up lead from e to b and from b to list.
        ASSERT_TRUE(doc->LeaveElement() && doc->LeaveElement());
        EXPECT_EQ(doc->tagName(), "list");
        // With true the text takes in the markup of the children, and entities are decoded
        // throughout, even in attribute values. The result is for reading: with a bare & in it, it
        // would not load as XML again.
        EXPECT_EQ(doc->text(true),
                  "<a>\r\n<c y=\"it's\">1 < 2</c>\r\n</a><d/>\r\n<b x=\"longer\" z=\"&\">\r\n<e>t</e>\r\n</b>");
    }
    // This changes the original after the copy was made. The copy must not show the new element,
    // so the two may not share their text.
    EXPECT_TRUE(xml.AddElement("f", "", false));
    EXPECT_EQ(edited.document().find("<f/>"), std::string::npos);

    CXmlDoc empty;
    EXPECT_FALSE(empty.AddElement("a", "", true)) << "no current element";
    // In an empty document there is no element to stand beside, so adding a sibling creates the
    // root.
    ASSERT_TRUE(empty.AddElement("root", "", false));
    EXPECT_TRUE(empty.isWellFormed());
    EXPECT_FALSE(empty.AddElement("second", "", false)) << "one root only";
    // A name with a space would read as an element a with an attribute b, so it is refused.
    EXPECT_FALSE(empty.AddElement("a b", "", true));
}

// ---- Units ----

MultiSourceUnit main(std::uint32_t duration, std::string url = "main") {
    // The offsets keep their defaults here; recomputeOffsets() gives each unit its place once the
    // list is complete.
    return {.kind = MultiSourceUnit::Main, .duration = duration, .url = std::move(url)};
}

TEST(MultiSourceUnitList, PutsAdvertisementsOnTheTimelineWhereTheyPlay) {
    const fs::path file = test::scratchFile(".xml");
    zr::writeFile(file,
                  "<mulitsrclist><videolist><seg duration=\"60000\">one</seg><seg duration=\"60000\">two</seg>"
                  "</videolist><advlist><seg offset=\"60000\" duration=\"15000\">ad</seg></advlist></mulitsrclist>");
    MultiSourceUnitList list;
    ASSERT_EQ(list.readListFile(file), QM2_OK);
    ASSERT_EQ(list.size(), 3u);
    // The advertisement is set at 60000, where the first medium ends, so it lands between the two.
    // The second medium moves back by its length, from 60000 to 75000, and the total is 60000 +
    // 15000 + 60000.
    EXPECT_EQ(list.unit(1).url, "ad");
    EXPECT_EQ(list.unit(1).toff, 60000u);
    EXPECT_EQ(list.unit(2).toff, 75000u);
    EXPECT_EQ(list.totalDuration(), 135000u);
    EXPECT_EQ(list.readListFile(test::scratchFolder() / "none.xml"), MultiSourceUnitList::kCannotOpen);
}

TEST(MultiSourceUnitList, MapsTimelinePositionsBackToTheMainMedium) {
    MultiSourceUnitList list;
    list.append(main(60000));
    // moff is a position in the main medium and toff one on the whole timeline. A unit is appended
    // with its moff, and recomputeOffsets() derives toff from it.
    MultiSourceUnit ad{.kind = MultiSourceUnit::Advertisement, .moff = 30000, .duration = 10000, .url = "ad"};
    list.append(ad);
    list.recomputeOffsets();
    EXPECT_EQ(list.unit(1).toff, 30000u);
    MultiSourceUnitList::Place place;
    // The advertisement covers 30000 to 40000 on the timeline. Position 35000 less its length of
    // 10000 gives 25000 in the medium, which lies before the advertisement.
    ASSERT_EQ(list.map(35000, place), QM2_OK);
    EXPECT_EQ(place.mediaMs, 25000u) << "before the advertisement, which plays again";
    // Playing unit 0 from its start, the next change of source comes at 30000 in the medium, and
    // unit 1 follows.
    const auto at = list.switchPosition(0, 0);
    EXPECT_EQ(at.positionMs, 30000u);
    EXPECT_EQ(at.next, 1u);
    // The timeline is 60000 + 10000 long, and its end does not belong to it, so 70000 is already
    // out of range.
    EXPECT_EQ(list.map(70000, place), 2);

    // An advertisement exactly at the medium's end is no switch within it: it is simply what comes next.
    MultiSourceUnitList atEnd;
    atEnd.append(main(60000));
    atEnd.append({.kind = MultiSourceUnit::Advertisement, .moff = 60000, .duration = 10000, .url = "ad"});
    atEnd.recomputeOffsets();
    const auto end = atEnd.switchPosition(0, 0);
    EXPECT_EQ(end.positionMs, std::nullopt);
    EXPECT_EQ(end.next, 1u);

    // An advertisement early in the medium maps to its start, never to a position that wraps.
    MultiSourceUnitList early;
    early.append(main(60000));
    early.append({.kind = MultiSourceUnit::Advertisement, .moff = 2000, .duration = 10000, .url = "ad"});
    early.recomputeOffsets();
    // Here 9000 less the advertisement's 10000 would fall below zero, which an unsigned position
    // cannot hold, so the result stops at 0.
    ASSERT_EQ(early.map(9000, place), QM2_OK);
    EXPECT_EQ(place.mediaMs, 0u);
}

TEST(MultiSourceUnitList, ReadsAnAdvertisementFileForTheMainMediumsLength) {
    const fs::path file = test::scratchFile(".xml");
    // The two arguments are the parts that differ between entries: where the advertisement starts,
    // and the upper limit on the length of the medium it is meant for.
    const auto ad = [](const char* start, const char* less) {
        return std::string("<Info><StartTime>") + start +
               "</StartTime><AdList><Ad><VerID>v</VerID>"
               "<VerSRC>http://ads/one.mp4</VerSRC><PlayTime>2.5</PlayTime><moretime>0</moretime><lesstime>" +
               less + "</lesstime><TimeURL>none</TimeURL></Ad></AdList></Info>";
    };
    // The first entry has no limit and fits both media. The second, with a limit of 5, is kept for
    // the medium of 180000 ms and dropped for the one of 600000 ms.
    zr::writeFile(file, "<root><InfoList>" + ad("-1", "0") + ad("10", "5") + "</InfoList></root>");
    for (const auto& [mainMs, ads] : {std::pair{600000u, 1u}, std::pair{180000u, 2u}}) {
        MultiSourceUnitList list;
        list.append(main(mainMs));
        ASSERT_EQ(list.readAdvertisementFile(file, mainMs), QM2_OK);
        EXPECT_EQ(list.size(), 1 + ads) << mainMs;
        // The entry with -1 comes first in the file but last in the list, because its place
        // follows from the medium's length and not from the order of reading.
        EXPECT_EQ(list.unit(list.size() - 1).moff, mainMs) << "-1 puts it after the medium";
        EXPECT_EQ(list.unit(list.size() - 1).duration, 2500u);
    }
}

// ---- A list with an advertisement plays as one timeline ----

struct ListPlayer : SourceReading {
    // The configuration is set before the source is opened. The outcome is kept in a field, since
    // a constructor cannot return it and some tests expect a refusal.
    explicit ListPlayer(const std::string& url) {
        source->SetGlobalConfig({});
        result = source->Open(url);
    }
    // Closing here also covers a test that returns early from a failed ASSERT.
    ~ListPlayer() { source->Close(); }

    bool readToEnd() { return readSourceToEnd(*source, *this); }

    std::shared_ptr<CMulMediaNormalSource> source = std::make_shared<CMulMediaNormalSource>();
    QM2Result result = QM2_OK;
};

TEST(MultiMediaSource, PlaysAMainMediumAndItsAdvertisementAsOneTimeline) {
    const fs::path film = makeMp4(mp4Clips().front()); // 3 s
    const fs::path advert = makeMp4(mp4Clips().at(1)); // 3 s, its index at the end
    auto list = std::make_shared<MultiSourceUnitList>();
    list->append(main(3000, film.string()));
    list->append({.kind = MultiSourceUnit::Advertisement, .moff = 3000, .duration = 3000, .url = advert.string()});
    list->recomputeOffsets();
    // The address can carry only text, so the list is registered and the address names it by its
    // number. The entry stays until remove() is called at the end of the test.
    const std::uint32_t id = UnitListRegistry::add(list);

    ListPlayer player("playlist://http://multisrc=" + std::to_string(id) + ";index=0;num=2");
    ASSERT_TRUE(isAccepted(player.result));
    ASSERT_TRUE(player.readToEnd());
    // At one picture every 40 ms, three seconds hold 75 pictures, so index 74 is the last of the
    // medium (74 * 40 = 2960) and index 75 the first of the advertisement.
    ASSERT_EQ(player.times.size(), 75u + 75u);
    EXPECT_EQ(player.times[74], 2960u);
    EXPECT_EQ(player.times[75], 3000u) << "the advertisement goes on where the medium ends";
    EXPECT_TRUE(player.keys[75]);
    // The loop also crosses the seam between the two files, where a gap or an overlap would show
    // as a step other than 40.
    for (std::size_t i = 1; i < player.times.size(); ++i)
        EXPECT_EQ(player.times[i] - player.times[i - 1], 40u) << "picture " << i << " at " << player.times[i];
    EXPECT_EQ(player.source->durationMs(), 6000u);
    // Sound packets do not line up with the pictures, so the last one only has to start near the
    // end.
    EXPECT_NEAR(player.audioTimes.back(), 6000, 100);
    UnitListRegistry::remove(id);
}

TEST(MultiMediaSource, SeeksIntoTheOtherEntryAtItsKeyFrame) {
    const fs::path film = makeMp4(mp4Clips().front());
    auto list = std::make_shared<MultiSourceUnitList>();
    list->append(main(3000, film.string()));
    list->append(main(3000, film.string()));
    list->recomputeOffsets();
    const std::uint32_t id = UnitListRegistry::add(list);
    ListPlayer player("playlist://http://multisrc=" + std::to_string(id) + ";index=0;num=2");
    // The second entry begins at 3000, so 4300 is 1300 into it. The key frame before that is at
    // 1000, which puts the landing point at 3000 + 1000.
    std::uint32_t position = 4300;
    // The seek is repeated until it is accepted, as the source may not be ready for it right after
    // opening.
    ASSERT_TRUE(test::waitUntil([&] { return isAccepted(player.source->SeekVideoFrame(position)); }));
    ASSERT_TRUE(player.readToEnd());
    ASSERT_FALSE(player.times.empty());
    EXPECT_EQ(player.times.front(), 4000u) << "the key frame of the second entry at its first second";
    EXPECT_EQ(player.times.back(), 5960u);
    UnitListRegistry::remove(id);
}

TEST(MultiMediaSource, TakesTheListItsServerHandsOutAndThenEveryFiveMinutes) {
    const std::string film = makeMp4(mp4Clips().front()).string();
    FileServer server;
    // Builds a server answer with the given number of entries. Durations and sizes are separated
    // by commas, addresses by [=], and the three lists must be equally long. Sizes count up from
    // 100 so that entries can be told apart.
    const auto answer = [&](int count) {
        std::string durations, sizes, urls;
        for (int i = 0; i < count; ++i) {
            durations += std::string(i ? "," : "") + "3";
            sizes += std::string(i ? "," : "") + std::to_string(100 + i);
            urls += std::string(i ? "[=]" : "") + film;
        }
        return "<response><duration>" + durations + "</duration><size>" + sizes + "</size><videoSource>" + urls +
               "</videoSource></response>";
    };
    const std::string refresh = server.serve("list.xml", answer(3));
    const fs::path file = test::scratchFile(".xml");
    // The file itself lists one entry and names the server to ask. Seeing three entries later
    // therefore proves that the server's answer has replaced it.
    zr::writeFile(file, "<segmentvideo><duration>3</duration><size>10</size><videoSource><seg>" + film +
                            "</seg></videoSource><ServerAPI>" + refresh + "</ServerAPI></segmentvideo>");
    // The source reads its time from this variable, so the test can let five minutes pass at once.
    // It is atomic because the source may read it on another thread while the test sets it.
    std::atomic<std::uint32_t> now = 0;
    auto source = std::make_shared<CMulMediaNormalSource>([&] { return now.load(); });
    source->SetGlobalConfig({});
    ASSERT_TRUE(isAccepted(source->Open("playlist://file//" + file.string())));
    // Fetched once on opening.
    ASSERT_TRUE(test::waitUntil([&] { return source->entries().size() == 3; }));
    EXPECT_EQ(source->durationMs(), 9000u);
    EXPECT_EQ(source->entries()[2].size, 102u);
    // The base time of an entry is the sum of the durations before it: 2 * 3000 for the third.
    EXPECT_EQ(source->entries()[2].baseTimeMs, 6000u);

    // Five minutes on, the answer has changed; one that cannot be read leaves nothing to follow.
    server.serve("list.xml", answer(2));
    now = CMulMediaNormalSource::kRefreshMs;
    ASSERT_TRUE(test::waitUntil([&] { return source->entries().size() == 2; }));
    // Two durations stand against one size, and there are no addresses at all, so the answer
    // cannot be turned into entries.
    server.serve("list.xml", "<response><duration>3,3</duration><size>1</size></response>");
    // The clock moves on by one more interval, counted from the refresh before, to bring about the
    // next request.
    now = 2 * CMulMediaNormalSource::kRefreshMs;
    ASSERT_TRUE(test::waitUntil([&] { return source->entries().empty(); }));
    EXPECT_EQ(source->durationMs(), 0u);
    std::uint32_t start = 0;
    EXPECT_FALSE(isAccepted(source->SeekVideoFrame(start))) << "nothing to seek in";
    source->Close();
}

TEST(MultiMediaSource, RefusesListsItCannotUse) {
    // The first address lacks num, the second names a list that was not registered, and the third
    // does not have the file// form used elsewhere.
    for (const std::string url : {"playlist://http://multisrc=1;index=0",
                                  "playlist://http://multisrc=999999;index=0;num=1", "playlist://file:nowhere"}) {
        ListPlayer player(url);
        EXPECT_EQ(player.result, QERR_UNKNOWN) << url;
    }
    const fs::path file = test::scratchFile(".xml");
    // Three durations, two sizes and one address do not add up to a list, so it is refused as a
    // whole and not cut to the shortest.
    zr::writeFile(file, "<segmentvideo><duration>1,2,3</duration><size>10,20</size><videoSource><seg>a</seg>"
                        "</videoSource></segmentvideo>");
    ListPlayer mismatched("playlist://file//" + file.string());
    EXPECT_EQ(mismatched.result, QERR_UNKNOWN);
    ListPlayer missing("playlist://file//" + (test::scratchFolder() / "none.xml").string());
    // A list that cannot be opened has a code of its own, apart from one that was read and found
    // unusable.
    EXPECT_EQ(missing.result, CMulMediaNormalSource::kCannotOpenList);
}

// ---- The multi-source splitter ----

/// Plays a splitter as the player does: asks for its status, which finishes its set-up, and takes the frames.
struct MultiSplitter {
    std::vector<std::uint32_t> times;
    int handOvers = 0; ///< Of the pictures.
    QM2Result failure = QM2_OK;

    QM2Result open(const std::string& url) {
        splitter.SetConfig({QM2_CFG_SPLITER_LOG_OUTPUT_LEVEL, -1});
        return splitter.Open(url);
    }

    QM2SourceStatus status() {
        QM2SourceStatus status = QM2_SOURCESTATUS_NONE;
        std::uint32_t percent = 0;
        splitter.QueryStatus(status, percent);
        return status;
    }

    bool readToEnd() {
        Bytes buffer(1 << 20);
        // Each round asks for the status and then reads until the splitter has no picture ready.
        // Returning false waits for another round; returning true ends the wait, and failure then
        // tells a normal end from an error.
        const bool ended = test::waitUntil([&] {
            status();
            for (;;) {
                Bytes audio(65536);
                QM2FrameInfo sound;
                // Sound is taken first and until it runs dry, stepping over a change of source, so
                // that unread sound does not pile up while pictures are read. Whatever result ends
                // this loop is not kept.
                for (QM2Result heard = QM2_OK; heard == QM2_OK || heard == QM2_ERR_SPLITER_SOURCE_CHANGED;)
                    heard = splitter.ReadAudioFrame(audio, sound);
                QM2FrameInfo frame;
                const QM2Result read = splitter.ReadVideoFrame(buffer, frame);
                if (read == QM2_ERR_SPLITER_DATAEND)
                    return true;
                if (read == QM2_ERR_NOT_READY)
                    return false;
                // A change of source is reported in place of a picture. It is counted, and reading
                // goes straight on with the next source.
                if (read == QM2_ERR_SPLITER_SOURCE_CHANGED) {
                    ++handOvers;
                } else if (read == QM2_OK) {
                    times.push_back(frame.dwTimeStart);
                } else {
                    // An unexpected result ends the wait at once, so the test fails with this code
                    // and not with a timeout.
                    failure = read;
                    return true;
                }
            }
        });
        return ended && failure == QM2_OK;
    }

    CMulStreamIntake splitter;
};

fs::path listFile(const std::string& videos, const std::string& advertisements) {
    const fs::path list = test::scratchFile(".xml");
    zr::writeFile(list, "<mulitsrclist><videolist>" + videos + "</videolist><advlist>" + advertisements +
                            "</advlist></mulitsrclist>");
    return list;
}

std::string seg(const fs::path& media, std::uint32_t durationMs, std::optional<std::uint32_t> offsetMs = {}) {
    // Segments of the medium carry no offset attribute; advertisements use it to say where in the
    // medium they play.
    const std::string offset = offsetMs ? " offset=\"" + std::to_string(*offsetMs) + "\"" : "";
    return "<seg" + offset + " duration=\"" + std::to_string(durationMs) + "\">" + media.string() + "</seg>";
}

/// Three-second clips with key frames every second: the film, and the advertisement.
const fs::path& film() {
    // The clip is made on first use and shared by the tests that follow.
    static const fs::path path = makeMp4(mp4Clips().front());
    return path;
}
const fs::path& advert() {
    static const fs::path path = makeMp4(mp4Clips().at(1));
    return path;
}

void expectOneTimeline(const std::vector<std::uint32_t>& times, std::size_t pictures, std::uint32_t firstMs = 0) {
    ASSERT_EQ(times.size(), pictures);
    // Times must climb in steps of 40 from the first one: 50 pictures from 4000 on end at 5960.
    // Missing, repeated or shifted pictures all break this.
    for (std::size_t i = 0; i < times.size(); ++i)
        ASSERT_EQ(times[i], firstMs + 40 * i) << "picture " << i;
}

TEST(CMulStreamIntake, PlaysAnAdvertisementInsideTheMediumAndResumesItWhereItStopped) {
    MultiSplitter player;
    // QM2_ERR_ASYNC_PROC is the good answer here: the list was accepted, and opening goes on in
    // the background.
    ASSERT_EQ(player.open("multisource://" + listFile(seg(film(), 3000), seg(advert(), 3000, 1000)).string()),
              QM2_ERR_ASYNC_PROC);
    // The advertisement is opened ahead, to go on where the medium stops at its first second.
    ASSERT_TRUE(test::waitUntil([&] { return player.splitter.slots().size() == 2; }));
    const auto slots = player.splitter.slots();
    EXPECT_FALSE(slots[0].advertisement);
    EXPECT_TRUE(slots[1].advertisement);
    EXPECT_EQ(slots[1].baseTimeMs, 1000);

    ASSERT_TRUE(player.readToEnd()) << player.failure;
    // A second of the medium, the advertisement's three, the medium's last two: one timeline of six seconds.
    expectOneTimeline(player.times, 150);
    EXPECT_EQ(player.handOvers, 2) << "to the advertisement, and back";
    QM2ClipInfo clip;
    EXPECT_EQ(player.splitter.GetClipInfo(clip), QM2_OK);
    EXPECT_EQ(clip.dwDuration, 6000u);
    // This counts the advertisements alone, while the clip's duration above includes them.
    EXPECT_EQ(configValue(player.splitter, QM2_CFG_SPLITER_MULTISRC_ADS_DURATION), 3000u);
    const QM2SegmentList segments = configValue(player.splitter, QM2_CFG_SPLITER_MULTISRC_LIST);
    // The medium is played in two pieces but remains one segment; the list names units, not
    // stretches of play.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1].dwMode, QM2Segment::Advertisement);
    EXPECT_EQ(segments[1].dwTotalOffset, 1000u);
}

TEST(CMulStreamIntake, OpensAdvertisementsAtOnePlaceAsOneSource) {
    MultiSplitter player;
    ASSERT_EQ(player.open("multisource://" +
                          listFile(seg(film(), 3000), seg(advert(), 3000, 1000) + seg(film(), 3000, 1000)).string()),
              QM2_ERR_ASYNC_PROC);
    ASSERT_TRUE(test::waitUntil([&] { return player.splitter.slots().size() == 2; }));
    // Both advertisements are set at 1000, so they share one slot with two units and no further
    // source has to be opened between them. The pictures come to 3 * 75 = 225.
    EXPECT_EQ(player.splitter.slots()[1].units, 2u);
    ASSERT_TRUE(player.readToEnd()) << player.failure;
    expectOneTimeline(player.times, 225);
}

TEST(CMulStreamIntake, SeeksOnTheTimelineIntoTheMediumAfterItsAdvertisement) {
    MultiSplitter player;
    ASSERT_EQ(player.open("multisource://" + listFile(seg(film(), 3000), seg(advert(), 3000, 1000)).string()),
              QM2_ERR_ASYNC_PROC);
    ASSERT_TRUE(test::waitUntil([&] { return player.status() == QM2_SOURCESTATUS_PLAYING; }));
    std::uint32_t position = 4500; // the medium's 1.5 s
    ASSERT_EQ(player.splitter.SeekVideoFrame(true, position), QM2_ERR_ASYNC_PROC);
    std::uint32_t landed = 0;
    // The seek only starts above. The landing position can be read once it has finished, so the
    // test polls for it.
    ASSERT_TRUE(test::waitUntil([&] {
        return player.splitter.GetConfig({QM2_CFG_SPLITER_MULTISRC_SEEK_POSITION, landed}) == QM2_OK;
    }));
    EXPECT_EQ(landed, 4000u) << "the key frame at the medium's first second";
    ASSERT_TRUE(player.readToEnd()) << player.failure;
    // The medium's last two seconds remain, which is 50 pictures.
    expectOneTimeline(player.times, 50, 4000);
    EXPECT_EQ(player.handOvers, 0) << "the advertisement behind the position does not play again";
    std::uint32_t beyond = 6000;
    EXPECT_EQ(player.splitter.SeekVideoFrame(true, beyond), 2);

    // Closed, it opens another list afresh.
    ASSERT_EQ(player.splitter.Close(), QM2_OK);
    // The recorder adds to what it holds, so it is emptied before the second run is counted.
    player.times.clear();
    player.handOvers = 0;
    ASSERT_EQ(player.open("multisource://" + listFile(seg(film(), 3000), seg(advert(), 3000, 1000)).string()),
              QM2_ERR_ASYNC_PROC);
    ASSERT_TRUE(player.readToEnd()) << player.failure;
    expectOneTimeline(player.times, 150);
}

TEST(CMulStreamIntake, ASeekIntoAnAdvertisementPlaysItAgainFromItsStart) {
    MultiSplitter player;
    ASSERT_EQ(player.open("multisource://" + listFile(seg(film(), 3000), seg(advert(), 3000, 2000)).string()),
              QM2_ERR_ASYNC_PROC);
    ASSERT_TRUE(test::waitUntil([&] { return player.status() == QM2_SOURCESTATUS_PLAYING; }));
    // Timeline 3.5 s lies in the advertisement, which starts at 2 s: the medium resumes before it, at its 0.5 s,
    // which is its key frame at 0.
    std::uint32_t position = 3500;
    ASSERT_EQ(player.splitter.SeekVideoFrame(true, position), QM2_ERR_ASYNC_PROC);
    // It starts at 1 because the expected result is 0, which an untouched variable could otherwise
    // fake.
    std::uint32_t landed = 1;
    ASSERT_TRUE(test::waitUntil([&] {
        return player.splitter.GetConfig({QM2_CFG_SPLITER_MULTISRC_SEEK_POSITION, landed}) == QM2_OK;
    }));
    EXPECT_EQ(landed, 0u);
    ASSERT_TRUE(player.readToEnd()) << player.failure;
    // Landing at 0 means everything plays: 50 pictures of the medium, 75 of the advertisement and
    // the medium's last 25.
    expectOneTimeline(player.times, 150);
    EXPECT_EQ(player.handOvers, 2);
}

TEST(CMulStreamIntake, CorrectsTheTimelineWhereTheMediumEndsEarly) {
    // Where the film's last frame starts, as ffprobe sees it: 300 ms before 3300, within 100 ms of 3050.
    const ProbedStreams judge = probePackets(film());
    // The later of the two streams' last packets counts, as sound may run on after the last
    // picture.
    const auto last = static_cast<std::uint32_t>(std::max(judge.at(0).back().ms, judge.at(1).back().ms));
    // A declared length of 3300 is too far from the real end, so the advertisement moves up to it.
    // With 3050 the difference is small enough for the declared place to stand.
    for (const auto& [declared, adStartsNear] : {std::pair{3300u, last}, std::pair{3050u, 3050u}}) {
        SCOPED_TRACE(declared);
        MultiSplitter player;
        ASSERT_EQ(
            player.open("multisource://" + listFile(seg(film(), declared), seg(advert(), 3000, declared)).string()),
            QM2_ERR_ASYNC_PROC);
        ASSERT_TRUE(player.readToEnd()) << player.failure;
        ASSERT_EQ(player.times.size(), 150u);
        EXPECT_NEAR(player.times[75], adStartsNear, 1) << "the advertisement's first picture";
        const MultiSourceUnitList units = player.splitter.units();
        EXPECT_NEAR(units.unit(1).moff, adStartsNear, 1);
        // The correction has to reach the medium's own duration too, or the total would still
        // count time that does not play.
        EXPECT_EQ(units.totalDuration(), units.unit(0).duration + 3000);
    }
}

/// An advertisement file with one three-second advertisement at `startSeconds`, which plays from `url`.
fs::path advertisementFile(const std::string& url, const char* startSeconds) {
    const fs::path file = test::scratchFile(".xml");
    zr::writeFile(file, std::string("<root><InfoList><Info><StartTime>") + startSeconds +
                            "</StartTime><AdList><Ad><VerID>v1</VerID><VerSRC>" + url +
                            "</VerSRC><PlayTime>3</PlayTime><moretime>0</moretime><lesstime>0</lesstime>"
                            "<TimeURL>none</TimeURL></Ad></AdList></Info></InfoList></root>");
    return file;
}

TEST(CMulStreamIntake, PlaysAMediumAfterTheAdvertisementItsFileSetsBeforeIt) {
    FileServer server;
    const fs::path ads = advertisementFile(server.url(advert()), "0");
    MultiSplitter player;
    // This form of address names a single medium, its length and an advertisement file, instead of
    // a list file.
    ASSERT_EQ(
        player.open("multisource://mediaurl=" + film().string() + ";mediaduration=3000;advpath=" + ads.string() + ";"),
        QM2_ERR_ASYNC_PROC);
    // Opening until the advertisement is current and the medium behind it has opened.
    ASSERT_TRUE(test::waitUntil([&] {
        const QM2SourceStatus status = player.status();
        const auto slots = player.splitter.slots();
        // As long as the advertisement is not in front with the medium behind it, the status must
        // still say opening, or a player would start too early.
        if (slots.size() < 2 || !slots[0].advertisement) {
            EXPECT_EQ(status, QM2_SOURCESTATUS_OPENING);
        }
        return slots.size() == 2 && slots[0].advertisement && status != QM2_SOURCESTATUS_OPENING;
    }));
    EXPECT_EQ(player.splitter.slots()[1].baseTimeMs, 3000) << "the medium waits behind the advertisement";
    ASSERT_TRUE(player.readToEnd()) << player.failure;
    expectOneTimeline(player.times, 150);
    EXPECT_EQ(player.handOvers, 1);

    MultiSplitter noAdvertisements;
    // QM2_OK, and not QM2_ERR_ASYNC_PROC, shows that no opening was started.
    EXPECT_EQ(noAdvertisements.open("multisource://mediaurl=" + film().string() + ";mediaduration=3000"), QM2_OK)
        << "no advertisement file: nothing plays";
}

TEST(CMulStreamIntake, RefusesAListOfOneAndWhatIsNoList) {
    CMulStreamIntake one;
    EXPECT_EQ(one.Open("multisource://" + listFile(seg(film(), 3000), "").string()), QERR_UNKNOWN);
    CMulStreamIntake missing;
    EXPECT_EQ(missing.Open("multisource://" + (test::scratchFolder() / "none.xml").string()),
              MultiSourceUnitList::kCannotOpen);
    CMulStreamIntake tooLong;
    // The prefix comes on top of the maximum length, so the whole address is over the limit.
    EXPECT_EQ(tooLong.Open("multisource://" + std::string(CMulStreamIntake::kMaxUrlLength, 'x')), QERR_UNKNOWN);
    MultiSplitter other;
    EXPECT_EQ(other.open(film().string()), QM2_ERR_ASYNC_PROC) << "accepted, and nothing plays";
    MQM2MediaSourceController* controller = nullptr;
    // With nothing playing there is no source to hand out, so the call reports that it is not
    // initialised.
    EXPECT_EQ(other.splitter.GetSourceControl(controller), QM2_ERR_NOT_INIT);
}

} // namespace
} // namespace intake::testing
