// Existing workbooks, read back for "export into an existing workbook" (TWorkbook::Load).
#include "fuzz_input.h"

#include "platform/spreadsheet.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const TWorkbook book = TWorkbook::LoadFromBytes(
            QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.xlsx"));
        // Sheets are numbered from 1, so SheetCount() is itself a valid index: two sheets give 1
        // and 2.
        for (int i = 1; i <= book.SheetCount(); ++i) {
            const TWorksheet& sheet = book.Sheet(i);
            // The results are dropped: the calls only have to get through whatever cells the file
            // gave the sheet.
            sheet.LastRow();
            sheet.LastColumn();
        }
    } catch (const SpreadsheetError&) {
    }
    return 0;
}
