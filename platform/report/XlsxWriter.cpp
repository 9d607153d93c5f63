/*
 * Writes a workbook with one worksheet as a zip file, without holding the whole sheet in memory.
 * open() starts the sheet's zip member, nextRow() and the cell methods append XML to m_buffer, and
 * flushIfFull() hands that buffer to the compressor whenever it is large enough. close() ends the
 * sheet, adds the styles and the small parts that link everything, and commits the file. Column
 * widths must be set before open(), which writes them; styles may be added until close(). The cell
 * methods return nothing: a failed write is kept in m_failed and reported by close().
 */
#include "XlsxWriter.h"

#include <zlib.h>

#include <QSaveFile>
#include <charconv>
#include <cstring>

namespace platform::report {

namespace {

// Deflate level 1: the sheet's XML repeats itself so much that the fastest
// level still shrinks it about tenfold, at a fraction of the default's time.
constexpr int kDeflateLevel = 1;
// A threshold, not a limit: the buffer is checked after a cell or row start has been appended, so
// it can pass this size by that much. open() reserves extra room for it.
constexpr size_t kFlushAt = 256 * 1024;

// Zip fields are little-endian, so the low byte goes first whatever the machine's own order.
// put32() of 0x04034b50 gives the bytes 50 4b 03 04, which begin with "PK".
void put16(std::string &out, unsigned v)
{
    out.push_back(char(v & 0xff));
    out.push_back(char((v >> 8) & 0xff));
}

void put32(std::string &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The column's letters ("A", "Z", "AA", ...).
void putColumnName(std::string &out, int column)
{
    char letters[4];
    int n = 0;
    // Letters count from 1 with no zero digit, hence the c - 1 in both places. Column 27 starts as
    // c = 28: 27 % 26 = 1 gives "B", 27 / 26 = 1 gives "A", and reversing them gives "AB".
    for (int c = column + 1; c > 0 && n < 4; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        out.push_back(letters[--n]);
}

// std::to_chars ignores the locale, so no grouping marks can get into the XML. 24 characters hold
// any 64-bit value with its sign.
void putInt(std::string &out, long long v)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, size_t(end - digits));
}

// A text as XML character data: UTF-8, markup characters escaped, characters
// XML cannot hold left out, a lone surrogate replaced.
void putEscaped(std::string &out, QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            switch (c) {
            case u'&': out.append("&amp;"); break;
            case u'<': out.append("&lt;"); break;
            case u'>': out.append("&gt;"); break;
            // Quotes are escaped because close() also puts format codes into an attribute through
            // this function.
            case u'"': out.append("&quot;"); break;
            default:
                // Of the control characters below 0x20, XML 1.0 allows only tab, line feed and
                // carriage return; another one would make the sheet unreadable.
                if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
                    out.push_back(char(c));
            }
        } else if (c < 0x800) {
            // Two bytes, with five and six bits: U+00E9 becomes c3 a9.
            out.push_back(char(0xc0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3f)));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            // Advancing i here consumes the low half as well, so the loop does not meet it again
            // as a lone surrogate.
            const char32_t u = QChar::surrogateToUcs4(c, s[++i]);
            out.push_back(char(0xf0 | (u >> 18)));
            out.push_back(char(0x80 | ((u >> 12) & 0x3f)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3f)));
            out.push_back(char(0x80 | (u & 0x3f)));
        } else {
            const char16_t w = QChar::isSurrogate(c) ? char16_t(0xfffd) : c;
            if (w == 0xfffe || w == 0xffff)
                continue;
            // Three bytes, with four, six and six bits: U+4E2D becomes e4 b8 ad. A replaced
            // surrogate goes out this way too.
            out.push_back(char(0xe0 | (w >> 12)));
            out.push_back(char(0x80 | ((w >> 6) & 0x3f)));
            out.push_back(char(0x80 | (w & 0x3f)));
        }
    }
}

void putEscaped(std::string &out, const QString &text) { putEscaped(out, QStringView(text)); }

// The formats the file format knows by number; others get numbers from 164 on.
int builtInFormat(const QString &format)
{
    static const QHash<QString, int> ids = {{QString(), 0},
                                            {QStringLiteral("General"), 0},
                                            {QStringLiteral("0"), 1},
                                            {QStringLiteral("0.00"), 2},
                                            {QStringLiteral("#,##0"), 3},
                                            {QStringLiteral("#,##0.00"), 4}};
    return ids.value(format, -1);
}

}  // namespace

// A zip file written in one pass: each member deflated as it is written, its
// sizes and checksum after its data, the directory at the end.
struct XlsxWriter::Zip
{
    // What finish() needs for a member's directory entry. `size` and `crc` cover the data before
    // compression, `packed` the bytes after it, and `offset` is where the member's header starts
    // in the file.
    struct Member
    {
        std::string name;
        quint32 crc = 0;
        quint32 packed = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };

    explicit Zip(const QString &fileName) : file(fileName) {}

    bool begin(const char *name)
    {
        Member m;
        m.name = name;
        // Taken before the header is written, since the directory must point at the header and not
        // at the data.
        m.offset = quint32(written);
        members.push_back(m);
        std::string header;
        put32(header, 0x04034b50);
        put16(header, 20);      // version needed: deflate
        put16(header, 0x0808);  // sizes after the data; names in UTF-8
        put16(header, 8);       // deflate
        put16(header, 0);       // time
        // The date packs years since 1980, month and day: 0 << 9 | 1 << 5 | 1 = 0x21.
        put16(header, 0x21);    // date: 1980-01-01
        // Checksum and both sizes are not known yet; the zeros stand until end() writes the real
        // values after the data.
        put32(header, 0);
        put32(header, 0);
        put32(header, 0);
        put16(header, unsigned(m.name.size()));
        put16(header, 0);
        header += m.name;
        // The same stream serves one member after another. Zeroed allocator fields make zlib use
        // its own allocation functions.
        std::memset(&stream, 0, sizeof stream);
        // Negative window bits select raw deflate, without zlib's header and trailer, which is
        // what a zip member must contain. On failure streamOpen stays false, so the destructor
        // does not end a stream that never began.
        if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        streamOpen = true;
        return put(header.data(), header.size());
    }

    // May be called repeatedly for one member, with `last` true on the final call only: Z_FINISH
    // closes the deflate stream, after which it takes no more data.
    bool add(const char *data, size_t size, bool last)
    {
        Member &m = members.back();
        m.crc = quint32(crc32_z(m.crc, reinterpret_cast<const Bytef *>(data), size));
        const quint64 total = quint64(m.size) + size;
        if (total > 0xffffffffu)
            return false;  // a member beyond 4 GB would need the zip's 64-bit extension
        m.size = quint32(total);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        stream.avail_in = uInt(size);
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // A completely filled `out` means deflate may hold more, so it is called again. On the
        // last call the loop also runs until Z_STREAM_END. Without `last`, zlib may keep the input
        // and produce nothing yet, which put() accepts as a write of size 0.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            const size_t produced = sizeof out - stream.avail_out;
            if (!put(out, produced))
                return false;
            m.packed += quint32(produced);
        } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
        return true;
    }

    // Must follow an add() with `last` set. Clearing streamOpen keeps the destructor from ending
    // the stream a second time.
    bool end()
    {
        deflateEnd(&stream);
        streamOpen = false;
        const Member &m = members.back();
        std::string descriptor;
        put32(descriptor, 0x08074b50);
        put32(descriptor, m.crc);
        put32(descriptor, m.packed);
        put32(descriptor, m.size);
        return put(descriptor.data(), descriptor.size());
    }

    // For parts that are complete in memory. If a step fails the later ones are skipped, and a
    // stream left open is released by the destructor.
    bool member(const char *name, const std::string &content)
    {
        return begin(name) && add(content.data(), content.size(), true) && end();
    }

    // Writes one directory entry per member, repeating the header's fields with the sizes and
    // checksum now known, then the closing record by which readers find the directory.
    bool finish()
    {
        std::string directory;
        for (const Member &m : members) {
            put32(directory, 0x02014b50);
            put16(directory, 20);
            put16(directory, 20);
            put16(directory, 0x0808);
            put16(directory, 8);
            put16(directory, 0);
            put16(directory, 0x21);
            put32(directory, m.crc);
            put32(directory, m.packed);
            put32(directory, m.size);
            put16(directory, unsigned(m.name.size()));
            put16(directory, 0);  // extra
            put16(directory, 0);  // comment
            put16(directory, 0);  // disk
            put16(directory, 0);  // internal attributes
            put32(directory, 0);  // external attributes
            put32(directory, m.offset);
            directory += m.name;
        }
        // Saved before the directory is written, because put() moves `written` on.
        const quint64 at = written;
        std::string tail;
        put32(tail, 0x06054b50);
        put16(tail, 0);
        put16(tail, 0);
        put16(tail, unsigned(members.size()));
        put16(tail, unsigned(members.size()));
        put32(tail, quint32(directory.size()));
        put32(tail, quint32(at));
        put16(tail, 0);
        // The size test comes after both writes so that it covers the whole file: offsets are
        // 32-bit fields and would wrap beyond 4 GB. QSaveFile replaces the target only in
        // commit(), so an earlier failure leaves an existing file untouched.
        return put(directory.data(), directory.size()) && put(tail.data(), tail.size()) && written <= 0xffffffffu
               && file.commit();
    }

    bool put(const char *data, size_t size)
    {
        if (size == 0)
            return true;
        if (file.write(data, qint64(size)) != qint64(size))
            return false;
        written += size;
        return true;
    }

    // Frees zlib's memory when a failure left a member half written.
    ~Zip()
    {
        if (streamOpen)
            deflateEnd(&stream);
    }

    QSaveFile file;
    z_stream stream{};
    bool streamOpen = false;
    quint64 written = 0;
    std::vector<Member> members;
    char out[64 * 1024];
};

// Registers style 0, no number format and not bold, under the key style() builds for it.
// cellStart() relies on this, as it writes no style for index 0.
XlsxWriter::XlsxWriter()
{
    m_styleList.append({QString(), false});
    m_styles.insert(QStringLiteral("|"), 0);
}

XlsxWriter::~XlsxWriter() = default;

// Returns the same index for the same pair. The index is the position in m_styleList and becomes
// the position of the entry close() writes, so the list must not be reordered. Keys look like
// "b|0.00" and "|0.00", which keeps bold and plain apart.
int XlsxWriter::style(const QString &numberFormat, bool bold)
{
    const QString key = (bold ? QStringLiteral("b|") : QStringLiteral("|")) + numberFormat;
    const auto it = m_styles.constFind(key);
    if (it != m_styles.cend())
        return it.value();
    const int index = int(m_styleList.size());
    m_styleList.append({numberFormat, bold});
    m_styles.insert(key, index);
    return index;
}

void XlsxWriter::setColumnWidth(int column, double characters) { m_widths.append({column, characters}); }

bool XlsxWriter::open(const QString &fileName, QString *error)
{
    m_zip = std::make_unique<Zip>(fileName);
    // The sheet is the first member so that its rows can be compressed as they arrive; a zip may
    // hold its parts in any order.
    if (!m_zip->file.open(QIODevice::WriteOnly) || !m_zip->begin("xl/worksheets/sheet1.xml")) {
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, m_zip->file.errorString());
        // Only after the message is built, which still reads the error from the file inside m_zip.
        m_zip.reset();
        return false;
    }
    m_buffer.reserve(kFlushAt + 64 * 1024);
    m_buffer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    if (!m_widths.isEmpty()) {
        m_buffer += "<cols>";
        for (const auto &[column, width] : std::as_const(m_widths)) {
            m_buffer += "<col min=\"";
            putInt(m_buffer, column + 1);
            m_buffer += "\" max=\"";
            putInt(m_buffer, column + 1);
            m_buffer += "\" width=\"";
            // Written as whole part and two digits to stay independent of the locale: 3.05 becomes
            // 305, then "3", ".", "0" and "5".
            putInt(m_buffer, qRound(width * 100) / 100);
            m_buffer += '.';
            const int hundredths = qRound(width * 100) % 100;
            m_buffer += char('0' + hundredths / 10);
            m_buffer += char('0' + hundredths % 10);
            m_buffer += "\" customWidth=\"1\"/>";
        }
        m_buffer += "</cols>";
    }
    m_buffer += "<sheetData>";
    return true;
}

// Must be called before the first cell, since cells take their row number from m_row. It also
// closes the row before it; close() does so for the last one.
void XlsxWriter::nextRow()
{
    if (m_rowOpen)
        m_buffer += "</row>";
    ++m_row;
    m_buffer += "<row r=\"";
    putInt(m_buffer, m_row);
    m_buffer += "\">";
    m_rowOpen = true;
    flushIfFull();
}

// `column` counts from 0 and m_row from 1 in the file, so column 1 in row 3 gives "B3". Without a
// `type` the cell is numeric. Cells go out in the order of the calls.
void XlsxWriter::cellStart(int column, int style, const char *type)
{
    m_buffer += "<c r=\"";
    putColumnName(m_buffer, column);
    putInt(m_buffer, m_row);
    m_buffer += '"';
    if (style > 0) {
        m_buffer += " s=\"";
        putInt(m_buffer, style);
        m_buffer += '"';
    }
    if (type) {
        m_buffer += " t=\"";
        m_buffer += type;
        m_buffer += '"';
    }
    m_buffer += '>';
}

// The text stands in the cell itself, so no table of shared strings has to be collected. The space
// attribute keeps leading and trailing blanks.
void XlsxWriter::text(int column, QStringView text, int style)
{
    cellStart(column, style, "inlineStr");
    m_buffer += "<is><t xml:space=\"preserve\">";
    putEscaped(m_buffer, text);
    m_buffer += "</t></is></c>";
    flushIfFull();
}

// std::to_chars gives the shortest digits that read back as the same double, with a point in every
// locale.
void XlsxWriter::number(int column, double value, int style)
{
    cellStart(column, style, nullptr);
    m_buffer += "<v>";
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_buffer.append(digits, size_t(end - digits));
    m_buffer += "</v></c>";
    flushIfFull();
}

// Works on the scaled integer, so no rounding through double occurs. If kOne were 10000, a raw
// value of -12500 would give "-", 1 and a fraction of 2500, written as "-1.25".
void XlsxWriter::decimal(int column, const Decimal &value, int style)
{
    cellStart(column, style, nullptr);
    m_buffer += "<v>";
    const int64_t raw = value.raw();
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
    // counterpart does not fit the signed type.
    const uint64_t magnitude = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    if (raw < 0)
        m_buffer += '-';
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, magnitude / uint64_t(Decimal::kOne)).ptr;
    m_buffer.append(digits, size_t(end - digits));
    uint64_t fraction = magnitude % uint64_t(Decimal::kOne);
    if (fraction != 0) {
        m_buffer += '.';
        // Starts at the tenths and stops when nothing is left: trailing zeros are dropped, but
        // zeros after the point are kept. It needs kOne to be a power of ten.
        for (int64_t unit = Decimal::kOne / 10; unit > 0 && fraction != 0; unit /= 10) {
            m_buffer += char('0' + fraction / uint64_t(unit));
            fraction %= uint64_t(unit);
        }
    }
    m_buffer += "</v></c>";
    flushIfFull();
}

// Days since the base date, with the time as a fraction of a day: noon on 2000-01-01 gives
// 36526.5. This base matches Excel's day numbers from March 1900 on.
double XlsxWriter::serial(const QDateTime &when)
{
    static const QDate base(1899, 12, 30);
    const QTime t = when.time();
    return double(base.daysTo(when.date())) + double(t.msecsSinceStartOfDay()) / 86400000.0;
}

// The cell holds a plain number; it takes a style with a date format to show it as a date.
void XlsxWriter::dateTime(int column, const QDateTime &when, int style) { number(column, serial(when), style); }

// The XML may be cut at any point, since the compressor sees one continuous stream. After a
// failure nothing more is sent.
void XlsxWriter::flushIfFull()
{
    if (m_buffer.size() < kFlushAt || m_failed)
        return;
    m_failed = !m_zip->add(m_buffer.data(), m_buffer.size(), false);
    m_buffer.clear();
}

// Without an open file, as after a failed open() or an earlier close(), it returns false and
// leaves `*error` as it is.
bool XlsxWriter::close(QString *error)
{
    if (!m_zip)
        return false;
    const QString fileName = m_zip->file.fileName();
    if (m_rowOpen)
        m_buffer += "</row>";
    m_rowOpen = false;
    m_buffer += "</sheetData></worksheet>";
    bool ok = !m_failed && m_zip->add(m_buffer.data(), m_buffer.size(), true) && m_zip->end();
    m_buffer.clear();
    m_buffer.shrink_to_fit();

    std::string styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Runs parallel to m_styleList, while `custom` holds each unlisted format once. Bold and plain
    // styles with the same format thus share a number, the first being 164.
    QList<int> formatIds;
    QList<QString> custom;
    for (const auto &[format, bold] : std::as_const(m_styleList)) {
        int id = builtInFormat(format);
        if (id < 0) {
            qsizetype known = custom.indexOf(format);
            if (known < 0) {
                custom.append(format);
                known = custom.size() - 1;
            }
            id = 164 + int(known);
        }
        formatIds.append(id);
    }
    if (!custom.isEmpty()) {
        styles += "<numFmts count=\"";
        putInt(styles, custom.size());
        styles += "\">";
        for (int i = 0; i < custom.size(); ++i) {
            styles += "<numFmt numFmtId=\"";
            putInt(styles, 164 + i);
            styles += "\" formatCode=\"";
            putEscaped(styles, custom.at(i));
            styles += "\"/>";
        }
        styles += "</numFmts>";
    }
    // Font 0 is plain and font 1 bold, as the entries below refer to them. Excel reserves the
    // first two fills, so both are listed though the styles use only fill 0.
    styles +=
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"";
    putInt(styles, m_styleList.size());
    styles += "\">";
    // Must follow the order of m_styleList, because the cells already written refer to these
    // entries by position.
    for (int i = 0; i < m_styleList.size(); ++i) {
        const bool bold = m_styleList.at(i).second;
        styles += "<xf numFmtId=\"";
        putInt(styles, formatIds.at(i));
        styles += bold ? "\" fontId=\"1\"" : "\" fontId=\"0\"";
        styles += " fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (formatIds.at(i) != 0)
            styles += " applyNumberFormat=\"1\"";
        if (bold)
            styles += " applyFont=\"1\"";
        styles += "/>";
    }
    styles +=
        "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>";

    static const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    static const std::string relationships = "http://schemas.openxmlformats.org/package/2006/relationships";
    static const std::string officeRelationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string contentTypes =
        header + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "</Types>";
    // Readers start here: this part leads to the workbook, whose "rId1" is resolved in the
    // workbook's own relationships to the sheet. Names and ids must agree with the members written
    // below.
    const std::string rootRelationships = header + "<Relationships xmlns=\"" + relationships
                                          + "\"><Relationship Id=\"rId1\" Type=\"" + officeRelationships
                                          + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    const std::string workbook =
        header
        + "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
          "http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const std::string workbookRelationships =
        header + "<Relationships xmlns=\"" + relationships + "\"><Relationship Id=\"rId1\" Type=\""
        + officeRelationships + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\""
        + officeRelationships + "styles\" Target=\"styles.xml\"/></Relationships>";

    // finish() comes last and runs only if everything before it succeeded, so an incomplete file
    // is not committed.
    ok = ok && m_zip->member("xl/styles.xml", styles) && m_zip->member("xl/workbook.xml", workbook)
         && m_zip->member("xl/_rels/workbook.xml.rels", workbookRelationships)
         && m_zip->member("_rels/.rels", rootRelationships) && m_zip->member("[Content_Types].xml", contentTypes)
         && m_zip->finish();
    if (!ok)
        *error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, m_zip->file.errorString());
    // Destroying the Zip discards the temporary file if it was not committed, and marks the writer
    // as closed.
    m_zip.reset();
    return ok;
}

}  // namespace platform::report
