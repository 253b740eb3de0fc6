/*
 * Records the calls made on the view, so that a test can read afterwards what an operation showed,
 * in which order, and how often it cleared the list.
 */
#pragma once

#include "pclink/pclink_view.h"

#include <QList>
#include <QStringList>

namespace korinte::testing {

// Keeps everything the PC-link operations show on the bench.
class RecordingPcLinkView : public PcLinkView {
public:
    void set_response(const QString& text) override {
        response = text;
        responses.append(text);
    }
    void clear_file_list() override {
        file_list.clear();
        ++clears;
    }
    void add_file_list_line(const FileListEntry& entry) override { file_list.append(entry); }

    QStringList file_list_texts() const {
        QStringList texts;
        for (const auto& entry : file_list)
            texts.append(entry.text);
        return texts;
    }

    // Holds the latest text; a test may overwrite it without adding to responses.
    QString response;
    QStringList responses;
    QList<FileListEntry> file_list;
    int clears = 0;
};

} // namespace korinte::testing
