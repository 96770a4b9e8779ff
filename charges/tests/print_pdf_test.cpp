/*
 * Prints a generated document to a PDF and compares the text read back from that file with the
 * page texts the printing class builds for the same printer. Reading back runs the pdftotext
 * command, which has to be installed. Both sides go through Squeezed first, because the PDF keeps
 * the position of words but not the exact number of blanks.
 */
#include <QFontInfo>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "charges/app/charge_settings.h"
#include "charges/print/geb_view_print.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_rec_list.h"
#include "platform/text.h"
#include "ui/tests/qt_app.h"

namespace charges {
namespace {

// Lines without their runs of blanks told apart and without empty lines, as pdftotext
// gives back a page's layout.
std::string Squeezed(const std::string &text) {
    std::string out, line;
    // Ends a line: trailing blanks go, and a line left empty is dropped altogether.
    auto flush = [&] {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty())
            out += line + "\n";
        line.clear();
    };
    for (char c : text) {
        // A form feed ends the line like a newline but also leaves a marker, so a page break in
        // the wrong place still makes the texts differ. Carriage returns are dropped, and blanks
        // at the start of a line are never added.
        if (c == '\n' || c == '\f') {
            flush();
            if (c == '\f')
                out += "--page--\n";
        } else if (c == '\r') {
        } else if (c == ' ' || c == '\t') {
            if (!line.empty() && line.back() != ' ')
                line += ' ';
        } else {
            line += c;
        }
    }
    flush();
    return out;
}

std::string PdfText(const std::filesystem::path &pdf) {
    const std::string command = "pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -";
    // The pointer closes the pipe with pclose on leaving the function. If popen fails it is null,
    // the loop does not run and the text stays empty.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buffer[4096];
    while (pipe && !feof(pipe.get())) {
        const std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get());
        text.append(buffer, n);
    }
    return text;
}

TEST(PrintToPdf, TheFixtureDocumentPrintsItsPageTexts) {
    TestApp();
    ChargeContext context;
    ScopedChargeContext scope{context};
    CChargeRecList records;
    std::string file;
    // Minutes run from 00 to 59 and start over, padded to two digits. The subscriber alternates
    // between 10 and 11, so each gets 35 records and, with separator 1, its own pages.
    for (int i = 0; i < 70; ++i)
        file += "01.02.99\t12:" + std::string(i % 60 < 10 ? "0" : "") + std::to_string(i % 60) +
                "\t00:01:00\t" + std::to_string(10 + i % 2) + "\tG1\t0\t\t0711" + std::to_string(i) + "\t2\r\n";
    ASSERT_TRUE(records.LoadText(file));
    PrintSettings settings;
    settings.separator = 1;
    settings.fontSize = 10;
    settings.head = 1;
    settings.headText = "Gebührenabrechnung\r\nFiliale Süd";
    CGebViewPrinting printing([&]() -> const CChargeRecList & { return records; }, settings);

    const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "charges-printout.pdf";
    std::filesystem::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_TRUE(printing.PrintJob(printer));
    EXPECT_EQ(printing.PageCount(), 0) << "the pages are freed at the end of the job";

    // The job has freed its pages, so they are built again for the same printer, which gives the
    // same lines per page as in the PDF.
    printing.BuildPages(printer);
    const std::vector<std::string> pages = printing.Pages();
    // Columns are lined up with blanks, which works only in a fixed-pitch font.
    EXPECT_TRUE(QFontInfo(printing.PrinterFont()).fixedPitch());
    ASSERT_GE(pages.size(), 2u) << "a page for each subscriber";
    EXPECT_GT(printing.LinesPerPage(), 20);
    std::string expected;
    // The page texts are cp1252 while pdftotext was asked for UTF-8. It also puts a form feed
    // after each page, so one is added here.
    for (std::size_t k = 0; k < pages.size(); ++k)
        expected += platform::cp1252ToUtf8(pages[k]) + "\f";
    EXPECT_EQ(Squeezed(PdfText(pdf)), Squeezed(expected));
    std::filesystem::remove(pdf);
}

} // namespace
} // namespace charges
