// Reading the event stream and the push messages it carries.
#include <gtest/gtest.h>

#include "services/push/event_stream_parser.h"
#include "services/push/push_message_json.h"

using services::EventStreamParser;
using services::StreamEvent;

namespace {

// Joins the events into one string, "[type|data|id]" for each in order, so one comparison covers
// all three fields and their count, and a failure prints as text. Nothing is escaped: the data
// lines "a" and "b" show as "[message|a\nb|]" with a real line feed inside.
std::string Describe(const std::vector<StreamEvent>& events) {
  std::string text;
  for (const auto& e : events) text += "[" + e.type + "|" + e.data + "|" + e.id + "]";
  return text;
}

// Each cut is an offset into the stream, in rising order. The stream's size is added as the last
// one, so the tail is fed too: "abcdef" with {2} arrives as "ab" and "cdef", and an empty list
// sends it whole. One parser takes all the pieces, so it has to remember an unfinished line
// between calls.
std::vector<StreamEvent> FeedInPieces(const std::string& stream, std::vector<size_t> cuts) {
  EventStreamParser parser;
  std::vector<StreamEvent> events;
  size_t from = 0;
  cuts.push_back(stream.size());
  for (size_t cut : cuts) {
    EXPECT_TRUE(parser.Feed(std::string_view(stream).substr(from, cut - from), events));
    from = cut;
  }
  return events;
}

// Each stream must give the same events however the network splits it.
TEST(EventStreamParserTest, EventsDoNotDependOnHowTheBytesArrive) {
  struct Case {
    std::string stream;
    std::string events;
  };
  // An id stays in force for later events until another id line comes, and a bare "id" clears it.
  // One space after the colon is dropped, a second one belongs to the data. A bare "data" still
  // makes an event with empty data, while an event with no data line, or with no blank line to
  // close it, yields nothing.
  const Case cases[] = {
      {"data: hello\n\n", "[message|hello|]"},
      {"data: a\r\ndata: b\r\n\r\n", "[message|a\nb|]"},
      {"data:a\rdata:b\r\r", "[message|a\nb|]"},
      {": keep-alive\n\nevent: ping\ndata: x\n\n", "[ping|x|]"},
      {"id: 5\ndata: x\n\ndata: y\n\n", "[message|x|5][message|y|5]"},
      {"id: 3\ndata: a\n\nid\ndata: b\n\n", "[message|a|3][message|b|]"},
      {"data\n\n", "[message||]"},
      {"data:  two spaces\n\n", "[message| two spaces|]"},
      {"\xEF\xBB\xBF"
       "data: after a byte order mark\n\n",
       "[message|after a byte order mark|]"},
      {"event: x\n\n", ""},
      {"data: unfinished\n", ""},
      {"unknown: field\ndata: {\"a\":1}\n\n", "[message|{\"a\":1}|]"},
  };
  for (const auto& [stream, expected] : cases) {
    SCOPED_TRACE(stream);
    EXPECT_EQ(Describe(FeedInPieces(stream, {})), expected);
    // Cutting at every inner offset makes each Feed carry a single byte, which splits the "\r\n"
    // pairs and the three bytes of the byte order mark.
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(Describe(FeedInPieces(stream, everyByte)), expected);
    for (size_t cut = 1; cut < stream.size(); ++cut) {
      EXPECT_EQ(Describe(FeedInPieces(stream, {cut})), expected) << "cut at " << cut;
    }
  }
}

TEST(EventStreamParserTest, RetryAndLastIdSurviveAReset) {
  EventStreamParser parser;
  std::vector<StreamEvent> events;
  // The retry and id lines are complete and must outlive the Reset. The data line is not, and must
  // leave no trace: the next event reads "next", not "cut offnext".
  ASSERT_TRUE(parser.Feed("retry: 1500\nid: 9\ndata: cut off", events));
  EXPECT_TRUE(events.empty());
  parser.Reset();  // the connection was lost midway
  ASSERT_TRUE(parser.Feed("data: next\n\n", events));
  EXPECT_EQ(Describe(events), "[message|next|9]");
  EXPECT_EQ(parser.lastEventId(), "9");
  EXPECT_EQ(parser.retry(), std::chrono::milliseconds(1500));

  // A retry value that is not a number is ignored without failing the stream, so the 1500 ms stay.
  ASSERT_TRUE(parser.Feed("retry: soon\n\n", events));
  EXPECT_EQ(parser.retry(), std::chrono::milliseconds(1500));
}

TEST(EventStreamParserTest, OversizedLinesAndEventsAreRefused) {
  std::vector<StreamEvent> events;
  EventStreamParser longLine(16);
  EXPECT_FALSE(longLine.Feed(std::string(40, 'x'), events));
  // Each of these lines has 14 bytes and fits in 16. The refusal has to come from the event as a
  // whole: two values of 8 bytes make 17 with the line feed that joins them.
  EventStreamParser longEvent(16);
  EXPECT_FALSE(longEvent.Feed("data: 01234567\ndata: 01234567\n", events));
  EXPECT_TRUE(events.empty());
}

TEST(PushMessageJsonTest, ReadsEveryFieldAndKeepsDataOrder) {
  platform::PushMessage message;
  std::string error;
  ASSERT_TRUE(services::ParsePushMessage(
      R"({"messageId": "m1", "from": "/topics/t", "to": "device", "link": "https://x/y",
          "collapseKey": "news", "notification": {"title": "Hi", "body": "There"},
          "data": {"zeta": "1", "alpha": "2"}, "unknown": [1, 2]})",
      message, error))
      << error;
  EXPECT_EQ(message.messageId, "m1");
  EXPECT_EQ(message.from, "/topics/t");
  EXPECT_EQ(message.to, "device");
  EXPECT_EQ(message.link, "https://x/y");
  EXPECT_EQ(message.collapseKey, "news");
  ASSERT_TRUE(message.notification);
  EXPECT_EQ(message.notification->title, "Hi");
  EXPECT_EQ(message.notification->body, "There");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  // The pairs are compared as a list, so order counts: a sorted container would put "alpha" first
  // and fail here.
  EXPECT_EQ(message.data, (Pairs{{"zeta", "1"}, {"alpha", "2"}}));

  platform::PushMessage bare;
  ASSERT_TRUE(services::ParsePushMessage("{}", bare, error));
  EXPECT_FALSE(bare.notification);
  EXPECT_TRUE(bare.data.empty());
}

TEST(PushMessageJsonTest, MalformedMessagesAreRefused) {
  for (const char* text :
       {"", "not json", "[]", R"({"from": 5})", R"({"notification": "hi"})",
        R"({"notification": {"title": 1}})", R"({"data": [1]})", R"({"data": {"k": 1}})"}) {
    platform::PushMessage message;
    // A marker set beforehand shows that a failed parse leaves the caller's message as it was.
    message.messageId = "untouched";
    std::string error;
    EXPECT_FALSE(services::ParsePushMessage(text, message, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(message.messageId, "untouched");
  }
}

}  // namespace
