// The window's words for what a command reports: the logic says what happened and where a
// transfer is, the window alone says it in the bench's and the monitor's texts.

#include "tests/ui/window_fixture.h"
#include "ui/bench_response_text.h"
#include "ui/window_views.h"

namespace korinte::testing {
namespace {

// One report and the exact text the response display must hold for it.
struct ResponseCase {
    BenchResponse response;
    const char* shown; // UTF-8
};

// The explicit length of 11 covers 3 letters, 4 bytes for two kanji and 4 for ".TXT". One of the
// kanji ends in 0x5c, the ASCII backslash, so decoding byte by byte would fail this row. Block
// numbers carry a leading blank, as in " 1", while the end of the listing shows "-1" without one.
const ResponseCase kResponses[] = {
    {BenchResponse::of(BenchResponseKind::kCleared), ""},
    {BenchResponse::exchange("CFF"), "CFF"},
    {BenchResponse::exchange("RFU"), "RFU"},
    // The device's answer as received, code page 932 decoded: "AFV" and a listing line.
    {BenchResponse::answer(QByteArray("AFV\x97\x5c\x92\xe8.TXT", 11)), "AFV予定.TXT"},
    {BenchResponse::answer("DOK"), "DOK"},
    {BenchResponse::file_name(QStringLiteral("ﾒﾓﾁｮｳ.BAS")), "ﾒﾓﾁｮｳ.BAS"},
    {BenchResponse::listing_block(1), " 1"},
    {BenchResponse::listing_block(12), " 12"},
    {BenchResponse::of(BenchResponseKind::kListingEnd), "-1"},
    {BenchResponse::of(BenchResponseKind::kListed), "取得完了"},
    {BenchResponse::of(BenchResponseKind::kFetched), "OK"},
    {BenchResponse::of(BenchResponseKind::kNotFound), "Not Found"},
    {BenchResponse::of(BenchResponseKind::kBadRequest), "BAD request"},
    {BenchResponse::of(BenchResponseKind::kRefusedAgain), "ANG_ret"},
    {BenchResponse::of(BenchResponseKind::kSending), "Send File"},
    {BenchResponse::of(BenchResponseKind::kSent), "Send OK"},
    {BenchResponse::of(BenchResponseKind::kDeleted), "Delete OK"},
    {BenchResponse::of(BenchResponseKind::kReceived), "Receive OK"},
    {BenchResponse::of(BenchResponseKind::kBackingUp), "Backup"},
    {BenchResponse::of(BenchResponseKind::kBackedUp), "Backup OK"},
    {BenchResponse::of(BenchResponseKind::kRestoring), "Restore"},
    {BenchResponse::of(BenchResponseKind::kRestored), "Restore OK"},
};

class WindowWordsTest : public WindowTest {
protected:
    // The base SetUp has to run first, because open_window passes on the folder paths it sets.
    void SetUp() override {
        WindowTest::SetUp();
        open_window();
        window->show_panel(QStringLiteral("BENCH"));
    }
};

// All rows go through the same view and label, one after the other. EXPECT lets the loop go on
// after a mismatch, and the streamed text tells which row failed.
TEST_F(WindowWordsTest, EachReportShowsInTheResponseDisplayInTheBenchsWords) {
    PcLinkView& view = window->pclink_view();
    auto* shown = window->bench_panel()->lbl_response();
    for (const ResponseCase& row : kResponses) {
        // Without this reset, the kCleared row would pass on a label that was empty anyway, and a
        // report that changed nothing could go unnoticed.
        shown->setText(QStringLiteral("earlier"));
        view.show_response(row.response);
        EXPECT_EQ(shown->text(), QString::fromUtf8(row.shown)) << row.shown;
    }
}

// A line is added and cleared first, so the count of 1 also proves that clear_file_list removed
// it. The empty device_bytes are what set the "Not Found" line apart from an entry that names a
// file on the device.
TEST_F(WindowWordsTest, NothingToGiveIsTheFileListsNotFoundLineWithoutDeviceBytes) {
    PcLinkView& view = window->pclink_view();
    view.add_file_list_line({QStringLiteral("MEMO    .BAS       512"), QByteArray("MEMO")});
    view.clear_file_list();
    view.add_not_found_line();
    QListWidget* list = window->bench_panel()->lst_file();
    // This must be an ASSERT: on an empty list item(0) is null, and the next line would
    // dereference it.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Not Found"));
    EXPECT_TRUE(BenchPanel::entry_of(list->item(0)).device_bytes.isEmpty());
}

// The step selects the Japanese label and the subject follows it unchanged: kListing with "S1:"
// gives "ファイル情報取得：S1:". Device names and PC paths are treated alike.
TEST_F(WindowWordsTest, EachStepOfATransferShowsInTheMonitorsFileNameLine) {
    const struct {
        TransferStep step;
        const char* subject;
        const char* line;
    } kSteps[] = {
        {TransferStep::kListing, "S1:", "ファイル情報取得：S1:"},
        {TransferStep::kReceiving, "S1:ﾒﾓﾁｮｳ.BAS", "受信ファイル名：S1:ﾒﾓﾁｮｳ.BAS"},
        {TransferStep::kSending, "/home/a/TWO.BIN", "送信ファイル名：/home/a/TWO.BIN"},
        {TransferStep::kSavingTo, "/home/a/rec_data.txt",
         "受信後保存ファイル名：/home/a/rec_data.txt"},
    };
    // The steps are shown through a WindowViews built here on the fixture's window, and the result
    // is read from the monitor panel's label.
    WindowViews views(*window);
    for (const auto& row : kSteps) {
        views.show_step(row.step, QString::fromUtf8(row.subject));
        EXPECT_EQ(window->monitor_panel()->lbl_file_name()->text(), QString::fromUtf8(row.line))
            << row.line;
    }
}

} // namespace
} // namespace korinte::testing
