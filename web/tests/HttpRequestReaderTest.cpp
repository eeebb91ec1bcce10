// The request reader takes one request per connection, however the network splits it, and refuses what
// would make the server hold an unbounded buffer.
#include "web/HttpRequestReader.h"

#include <gtest/gtest.h>

namespace lv {
namespace {

using Status = HttpRequestReader::Status;

// Each row plays a network: its pieces go into a fresh reader one add at a time, and status and
// request are compared once the last piece is in. A second test walks one reader through several
// requests with next, where the order of calls matters because each step works on the bytes the
// step before left behind. Both use caps of 64 bytes for the header and 16 for the body, so short
// literals can cross them.
struct ReadCase {
    // Ends up in the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<QByteArray> pieces; // as the network hands them over
    Status status;
    // Empty for Incomplete and Refused, which also checks that the reader hands out no partial
    // request.
    QByteArray request;             // what Complete gives
};

class RequestReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RequestReading, GathersPiecesIntoOneRequest)
{
    HttpRequestReader reader(HttpRequestReader::Limits{64, 16});
    // There is no stop at a refusal: the last case needs the header end added after it to show
    // that Refused stays.
    for (const QByteArray& piece : GetParam().pieces)
        reader.add(piece);
    EXPECT_EQ(reader.status(), GetParam().status);
    EXPECT_EQ(reader.request().toByteArray(), GetParam().request);
}

const QByteArray get = "GET / HTTP/1.1\r\n\r\n";
// 39 bytes, within the header cap. The length of 5 is why "abc" has to wait and "abcde" is whole.
const QByteArray postHead = "POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\n";

// A bad length is refused from the header alone: 17 is over the body cap of 16 before one body
// byte has come. In the overflow across reads, 45 bytes still fit and the next 40 make 85, over 64
// without a header end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestReading,
    ::testing::Values(
        ReadCase{"get_in_one_piece", {get}, Status::Complete, get},
        ReadCase{"get_one_byte_at_a_time", {"G", "E", "T", " ", "/", " ", "H", "\r", "\n", "\r", "\n"}, Status::Complete,
                 "GET / H\r\n\r\n"},
        ReadCase{"header_end_split_between_reads", {"GET / HTTP/1.1\r\n\r", "\n"}, Status::Complete, get},
        ReadCase{"bare_line_feeds", {"GET / HTTP/1.0\n\n"}, Status::Complete, "GET / HTTP/1.0\n\n"},
        ReadCase{"header_without_its_end_waits", {"GET / HTTP/1.1\r\nHost: a\r\n"}, Status::Incomplete, {}},
        ReadCase{"post_waits_for_its_body", {postHead, "abc"}, Status::Incomplete, {}},
        ReadCase{"post_body_in_a_later_read", {postHead, "abc", "de"}, Status::Complete, postHead + "abcde"},
        ReadCase{"bytes_after_the_body_are_not_part_of_it", {postHead + "abcdeGET / HTTP/1.1\r\n\r\n"}, Status::Complete,
                 postHead + "abcde"},
        ReadCase{"content_length_any_letter_case", {"POST /x HTTP/1.1\r\ncontent-LENGTH:2\r\n\r\nab"}, Status::Complete,
                 "POST /x HTTP/1.1\r\ncontent-LENGTH:2\r\n\r\nab"},
        ReadCase{"same_length_twice_is_taken", {"POST / H\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nz"},
                 Status::Complete, "POST / H\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\nz"},
        ReadCase{"header_over_the_cap", {"GET /" + QByteArray(80, 'a')}, Status::Refused, {}},
        ReadCase{"header_over_the_cap_across_reads", {"GET /" + QByteArray(40, 'a'), QByteArray(40, 'b')}, Status::Refused, {}},
        ReadCase{"body_over_the_cap", {"POST / H\r\nContent-Length: 17\r\n\r\n"}, Status::Refused, {}},
        ReadCase{"negative_length", {"POST / H\r\nContent-Length: -1\r\n\r\n"}, Status::Refused, {}},
        ReadCase{"length_with_text", {"POST / H\r\nContent-Length: 3x\r\n\r\n"}, Status::Refused, {}},
        ReadCase{"two_different_lengths", {"POST / H\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nzz"},
                 Status::Refused, {}},
        ReadCase{"blank_before_the_colon", {"POST / H\r\nContent-Length : 2\r\n\r\nab"}, Status::Refused, {}},
        ReadCase{"tab_before_the_colon", {"GET / H\r\nHost\t: a\r\n\r\n"}, Status::Refused, {}},
        ReadCase{"length_folded_onto_the_next_line", {"POST / H\r\nX-Note: a\r\n Content-Length: 2\r\n\r\nab"}, Status::Refused, {}},
        ReadCase{"any_field_folded", {"GET / H\nAccept: a,\n\tb\n\n"}, Status::Refused, {}},
        ReadCase{"blanks_around_the_value_are_taken", {"POST / H\r\nContent-Length:\t 2 \r\n\r\nab"}, Status::Complete,
                 "POST / H\r\nContent-Length:\t 2 \r\n\r\nab"},
        ReadCase{"chunked_body", {"POST / H\r\nTransfer-Encoding: chunked\r\n\r\n"}, Status::Refused, {}},
        ReadCase{"bytes_after_a_refusal_change_nothing", {"GET /" + QByteArray(80, 'a'), "\r\n\r\n"}, Status::Refused, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A kept connection's next request starts with the bytes behind the last one; a refusal leaves nothing.
TEST(RequestReaderNext, StartsWithTheBytesBehindTheRequest)
{
    HttpRequestReader reader(HttpRequestReader::Limits{64, 16});
    // A post of 39 + 5 bytes, a whole GET of 19 and 6 bytes of a third request: 69 in one add.
    // That is over 64 but accepted, since the cap is for a header and not for what is queued
    // behind it.
    reader.add(postHead + "abcdeGET /a HTTP/1.1\r\n\r\nGET /b");
    EXPECT_TRUE(reader.nextIsWhole());
    EXPECT_EQ(reader.next(), Status::Complete);
    EXPECT_EQ(reader.request().toByteArray(), "GET /a HTTP/1.1\r\n\r\n");
    EXPECT_FALSE(reader.nextIsWhole()) << "only the start of the next is there";
    // Drops the answered "GET /a" and moves "GET /b" to the front, where the next add completes
    // it.
    EXPECT_EQ(reader.next(), Status::Incomplete);
    EXPECT_EQ(reader.add(" HTTP/1.1\r\n\r\n"), Status::Complete);
    EXPECT_EQ(reader.request().toByteArray(), "GET /b HTTP/1.1\r\n\r\n");

    // The "x" lands behind the finished request, and next makes it the start of a new one. The
    // long piece then brings that start to 86 bytes without a header end, which is refused.
    reader.add("x");
    reader.next();
    reader.add("GET /" + QByteArray(80, 'a'));
    EXPECT_EQ(reader.status(), Status::Refused);
    // The refused bytes must be gone here, or the plain GET added next would be glued to them and
    // could not be Complete.
    EXPECT_EQ(reader.next(), Status::Incomplete);
    EXPECT_EQ(reader.add(get), Status::Complete);
    EXPECT_EQ(reader.request().toByteArray(), get);
}

} // namespace
} // namespace lv
