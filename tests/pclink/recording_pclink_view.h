/*
 * Stands in for the bench window in tests by recording the view's callbacks in public fields,
 * which a test reads once the operation has returned.
 */
#pragma once

#include "pclink/pclink_view.h"
#include "ui/bench_response_text.h"

#include <QList>
#include <QStringList>

namespace korinte::testing {

// Keeps everything the PC-link operations show on the bench, the responses in the window's
// words.
class RecordingPcLinkView : public PcLinkView {
public:
    void show_response(const BenchResponse& shown) override {
        response = bench_response_text(shown);
        responses.append(response);
    }
    void clear_file_list() override {
        file_list.clear();
        // Counted because an emptied list looks the same as one that was never filled.
        ++clears;
    }
    void add_file_list_line(const FileListEntry& entry) override { file_list.append(entry); }
    // Goes in as an ordinary entry, so file_list_texts returns it in sequence.
    void add_not_found_line() override { file_list.append({not_found_line_text(), {}}); }

    QStringList file_list_texts() const {
        QStringList texts;
        for (const auto& entry : file_list)
            texts.append(entry.text);
        return texts;
    }

    QString response;
    QStringList responses;
    QList<FileListEntry> file_list;
    int clears = 0;
};

} // namespace korinte::testing
