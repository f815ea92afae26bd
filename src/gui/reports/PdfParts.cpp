#include "reports/PdfParts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include <QIODevice>

namespace ombrelta::gui {

namespace {

bool isWhite(char c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    return c != 0 && std::strchr("()<>[]{}/%", c) != nullptr;
}

struct Token {
    enum Kind { Number, Name, String, Open, Close, Word, End, Bad } kind = End;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The tokens of a PDF's objects, one after the other, from a place in the file; the bytes of a
// stream are never read as tokens (the caller stops at the word "stream").
class Lexer {
public:
    Lexer(const QByteArray& data, qsizetype at) : m_data(data), m_at(at) {}

    qsizetype at() const { return m_at; }
    void moveTo(qsizetype at) { m_at = at; }

    Token next()
    {
        const char* d = m_data.constData();
        const qsizetype size = m_data.size();
        for (;;) {
            while (m_at < size && isWhite(d[m_at]))
                ++m_at;
            if (m_at < size && d[m_at] == '%') {
                while (m_at < size && d[m_at] != '\n' && d[m_at] != '\r')
                    ++m_at;
                continue;
            }
            break;
        }
        Token t;
        t.begin = m_at;
        if (m_at >= size)
            return t;
        const char c = d[m_at];
        if (c == '(') {
            int depth = 0;
            for (; m_at < size; ++m_at) {
                if (d[m_at] == '\\') {
                    ++m_at;
                } else if (d[m_at] == '(') {
                    ++depth;
                } else if (d[m_at] == ')' && --depth == 0) {
                    ++m_at;
                    break;
                }
            }
            t.kind = depth == 0 ? Token::String : Token::Bad;
        } else if (c == '<' && m_at + 1 < size && d[m_at + 1] == '<') {
            m_at += 2;
            t.kind = Token::Open;
        } else if (c == '>' && m_at + 1 < size && d[m_at + 1] == '>') {
            m_at += 2;
            t.kind = Token::Close;
        } else if (c == '<') {
            while (m_at < size && d[m_at] != '>')
                ++m_at;
            t.kind = m_at < size ? Token::String : Token::Bad;
            ++m_at;
        } else if (c == '[' || c == '{') {
            ++m_at;
            t.kind = Token::Open;
        } else if (c == ']' || c == '}') {
            ++m_at;
            t.kind = Token::Close;
        } else if (c == ')' || c == '>') {
            ++m_at;
            t.kind = Token::Bad;
        } else {
            ++m_at;
            while (m_at < size && !isWhite(d[m_at]) && !isDelimiter(d[m_at]))
                ++m_at;
            if (c == '/') {
                t.kind = Token::Name;
            } else {
                const bool number = std::all_of(d + t.begin, d + m_at, [](char x) {
                    return (x >= '0' && x <= '9') || x == '.' || x == '-' || x == '+';
                });
                t.kind = number ? Token::Number : Token::Word;
            }
        }
        t.end = std::min(m_at, size);
        return t;
    }

private:
    const QByteArray& m_data;
    qsizetype m_at;
};

QByteArray textOf(const QByteArray& data, const Token& t)
{
    return data.mid(t.begin, t.end - t.begin);
}

// A whole number written as the token is (no sign, no point); -1 otherwise.
qint64 wholeNumber(const QByteArray& data, const Token& t)
{
    if (t.kind != Token::Number || t.end == t.begin || t.end - t.begin > 15)
        return -1;
    qint64 value = 0;
    for (qsizetype i = t.begin; i < t.end; ++i) {
        const char c = data[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The entries of the dictionary that begins at `at`, each key (a name, without its slash)
// with the tokens of its value; nothing when there is no well-formed dictionary there.
std::optional<std::map<QByteArray, std::vector<Token>>> dictionaryAt(const QByteArray& data, qsizetype at)
{
    Lexer lexer(data, at);
    Token t = lexer.next();
    if (t.kind != Token::Open || data[t.begin] != '<')
        return std::nullopt;
    std::map<QByteArray, std::vector<Token>> out;
    for (;;) {
        t = lexer.next();
        if (t.kind == Token::Close && data[t.begin] == '>')
            return out;
        if (t.kind != Token::Name)
            return std::nullopt;
        std::vector<Token>& value = out[data.mid(t.begin + 1, t.end - t.begin - 1)];
        int depth = 0;
        do {
            t = lexer.next();
            if (t.kind == Token::End || t.kind == Token::Bad)
                return std::nullopt;
            if (t.kind == Token::Open)
                ++depth;
            if (t.kind == Token::Close && --depth < 0)
                return std::nullopt;
            value.push_back(t);
            // A reference: its number, its generation and R.
            if (depth == 0 && t.kind == Token::Number) {
                const qsizetype back = lexer.at();
                Token generation = lexer.next();
                Token r = lexer.next();
                if (generation.kind == Token::Number && r.kind == Token::Word && textOf(data, r) == "R") {
                    value.push_back(generation);
                    value.push_back(r);
                } else {
                    lexer.moveTo(back);
                }
            }
        } while (depth > 0);
    }
}

// The object a value refers to ("n 0 R"); -1 when it is no reference.
qint64 referenceIn(const QByteArray& data, const std::vector<Token>& value)
{
    if (value.size() != 3 || textOf(data, value[2]) != "R" || wholeNumber(data, value[1]) != 0)
        return -1;
    return wholeNumber(data, value[0]);
}

// One part, read: where each of its objects lies and what its trailer names.
struct Part {
    const QByteArray* data = nullptr;
    // By object number: [begin, end) in the file, the object and the space after it; begin 0
    // for a number not in use.
    std::vector<std::pair<qsizetype, qsizetype>> objects;
    qsizetype firstObject = 0;
    qint64 root = -1;
    qint64 info = -1;
    qint64 pages = -1;
    qint64 pageCount = 0;
};

std::optional<Part> readPart(const QByteArray& data)
{
    Part part;
    part.data = &data;
    const qsizetype startxref = data.lastIndexOf("startxref");
    if (startxref < 0)
        return std::nullopt;
    Lexer tail(data, startxref + 9);
    const qint64 xref = wholeNumber(data, tail.next());
    if (xref <= 0 || xref >= data.size())
        return std::nullopt;

    // The cross-reference table: its subsections, each a first number, a count and an entry
    // per object (offset, generation, n or f); then the trailer.
    Lexer table(data, xref);
    Token t = table.next();
    if (textOf(data, t) != "xref")
        return std::nullopt;
    std::vector<std::pair<qsizetype, qint64>> inUse;  // offset, number
    for (;;) {
        t = table.next();
        if (t.kind == Token::Word && textOf(data, t) == "trailer")
            break;
        const qint64 first = wholeNumber(data, t);
        const qint64 count = wholeNumber(data, table.next());
        if (first < 0 || count < 0 || first + count > 10000000)
            return std::nullopt;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 offset = wholeNumber(data, table.next());
            const qint64 generation = wholeNumber(data, table.next());
            const QByteArray kind = textOf(data, table.next());
            if (offset < 0 || generation < 0 || (kind != "n" && kind != "f"))
                return std::nullopt;
            if (kind == "n") {
                // Only objects of generation 0: references are renumbered by number alone.
                if (generation != 0 || offset <= 0 || offset >= xref)
                    return std::nullopt;
                inUse.emplace_back(offset, first + i);
            }
        }
    }
    const auto trailer = dictionaryAt(data, table.at());
    if (!trailer || inUse.empty())
        return std::nullopt;
    for (const auto& [key, value] : *trailer) {
        if (key != "Size" && key != "Root" && key != "Info" && key != "ID")
            return std::nullopt;
    }
    if (trailer->count("Root"))
        part.root = referenceIn(data, trailer->at("Root"));
    if (trailer->count("Info"))
        part.info = referenceIn(data, trailer->at("Info"));

    std::sort(inUse.begin(), inUse.end());
    const qint64 highest = std::max_element(inUse.begin(), inUse.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->second;
    part.objects.assign(static_cast<std::size_t>(highest + 1), {0, 0});
    for (std::size_t i = 0; i < inUse.size(); ++i) {
        const qsizetype begin = inUse[i].first;
        const qsizetype end = i + 1 < inUse.size() ? inUse[i + 1].first : xref;
        auto& object = part.objects[static_cast<std::size_t>(inUse[i].second)];
        if (object.first != 0 || begin == end)
            return std::nullopt;
        object = {begin, end};
    }
    part.firstObject = inUse.front().first;
    if (part.info >= static_cast<qint64>(part.objects.size())
        || (part.info > 0 && part.objects[static_cast<std::size_t>(part.info)].first == 0))
        return std::nullopt;

    // The catalog holds nothing but its pages; the page tree's root has no parent.
    const auto objectDictionary = [&](qint64 number) -> std::optional<std::map<QByteArray, std::vector<Token>>> {
        if (number <= 0 || number >= static_cast<qint64>(part.objects.size()))
            return std::nullopt;
        const qsizetype begin = part.objects[static_cast<std::size_t>(number)].first;
        if (begin == 0)
            return std::nullopt;
        Lexer header(data, begin);
        if (wholeNumber(data, header.next()) != number || wholeNumber(data, header.next()) != 0
            || textOf(data, header.next()) != "obj")
            return std::nullopt;
        return dictionaryAt(data, header.at());
    };
    const auto catalog = objectDictionary(part.root);
    if (!catalog || !catalog->count("Pages"))
        return std::nullopt;
    for (const auto& [key, value] : *catalog) {
        if (key != "Type" && key != "Pages")
            return std::nullopt;
    }
    part.pages = referenceIn(data, catalog->at("Pages"));
    const auto pages = objectDictionary(part.pages);
    if (!pages || pages->count("Parent") || !pages->count("Count") || pages->at("Count").size() != 1)
        return std::nullopt;
    part.pageCount = wholeNumber(data, pages->at("Count").front());
    if (part.pageCount < 0)
        return std::nullopt;
    return part;
}

// Six capital letters from a number: a font subset's tag, one for each font in the file.
QByteArray subsetTag(qint64 number)
{
    QByteArray tag(6, 'A');
    for (int i = 5; i >= 0; --i) {
        tag[i] = static_cast<char>('A' + number % 26);
        number /= 26;
    }
    return tag;
}

class Writer {
public:
    explicit Writer(QIODevice& out) : m_out(out) {}

    bool write(const char* data, qsizetype size)
    {
        if (size == 0)
            return true;
        if (m_out.write(data, size) != size)
            return false;
        m_at += size;
        return true;
    }
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    qint64 at() const { return m_at; }

private:
    QIODevice& m_out;
    qint64 m_at = 0;
};

// Writes one object of a part under its new number, its references renumbered by `renumber`
// (-1: a reference to an object the join leaves out, which fails it); `parent` (above 0) goes
// into its dictionary as /Parent. The bytes of a stream are copied as they are.
bool writeObject(Writer& out, const QByteArray& data, std::pair<qsizetype, qsizetype> range, qint64 number,
                 const std::vector<qint64>& renumber, qint64 parent)
{
    const qint64 newNumber = renumber[static_cast<std::size_t>(number)];
    Lexer lexer(data, range.first);
    Token first = lexer.next();
    Token generation = lexer.next();
    Token obj = lexer.next();
    if (wholeNumber(data, first) != number || wholeNumber(data, generation) != 0 || textOf(data, obj) != "obj")
        return false;
    QByteArray head = QByteArray::number(newNumber) + " 0 obj";
    qsizetype copied = obj.end;
    const auto copyTo = [&](qsizetype to) {
        head.append(data.constData() + copied, to - copied);
        copied = to;
    };
    bool parentPut = parent <= 0;
    // The last two tokens, to see a reference ("n 0 R") and a font's name (/FontName /TAG+...).
    Token before;
    Token last;
    for (;;) {
        const Token t = lexer.next();
        if (t.kind == Token::End || t.kind == Token::Bad || t.end > range.second)
            return false;
        if (!parentPut && t.kind == Token::Open && data[t.begin] == '<') {
            copyTo(t.end);
            head += "\n/Parent " + QByteArray::number(parent) + " 0 R";
            parentPut = true;
        }
        if (t.kind == Token::Word) {
            const QByteArray word = textOf(data, t);
            if (word == "R" && before.kind == Token::Number && last.kind == Token::Number) {
                const qint64 to = wholeNumber(data, before);
                if (to <= 0 || to >= static_cast<qint64>(renumber.size()) || renumber[static_cast<std::size_t>(to)] <= 0
                    || wholeNumber(data, last) != 0)
                    return false;
                copyTo(before.begin);
                head += QByteArray::number(renumber[static_cast<std::size_t>(to)]);
                copied = before.end;
            } else if (word == "stream" || word == "endobj") {
                copyTo(t.end);
                break;
            }
        }
        if (t.kind == Token::Name && last.kind == Token::Name && textOf(data, last) == "/FontName" && t.end - t.begin > 8
            && data[t.begin + 7] == '+'
            && std::all_of(data.constData() + t.begin + 1, data.constData() + t.begin + 7,
                           [](char c) { return c >= 'A' && c <= 'Z'; })) {
            copyTo(t.begin + 1);
            head += subsetTag(newNumber);
            copied = t.begin + 7;
        }
        before = last;
        last = t;
    }
    return parentPut && out.write(head) && out.write(data.constData() + copied, range.second - copied);
}

}  // namespace

bool JoinPdfParts(const QList<QByteArray>& parts, QIODevice& out)
{
    if (parts.isEmpty())
        return false;
    std::vector<Part> read;
    for (const QByteArray& data : parts) {
        std::optional<Part> part = readPart(data);
        if (!part)
            return false;
        read.push_back(std::move(*part));
    }

    // New numbers: the catalog 1, the root of the page tree 2, then each part's objects in
    // turn, in their order in its file, less each part's catalog and all but the first part's
    // information.
    qint64 next = 3;
    std::vector<std::vector<qint64>> renumber;
    std::vector<std::vector<std::pair<qsizetype, qint64>>> order;  // offset, old number
    qint64 pageCount = 0;
    for (std::size_t p = 0; p < read.size(); ++p) {
        const Part& part = read[p];
        std::vector<std::pair<qsizetype, qint64>> objects;
        for (std::size_t n = 0; n < part.objects.size(); ++n) {
            const auto number = static_cast<qint64>(n);
            if (part.objects[n].first != 0 && number != part.root && (p == 0 || number != part.info))
                objects.emplace_back(part.objects[n].first, number);
        }
        std::sort(objects.begin(), objects.end());
        std::vector<qint64> numbers(part.objects.size(), -1);
        for (const auto& [offset, number] : objects)
            numbers[static_cast<std::size_t>(number)] = next++;
        renumber.push_back(std::move(numbers));
        order.push_back(std::move(objects));
        pageCount += part.pageCount;
    }

    Writer writer(out);
    std::vector<qint64> offsets{0, 0, 0};
    offsets.resize(static_cast<std::size_t>(next), 0);
    const QByteArray& first = *read.front().data;
    if (!writer.write(first.constData(), read.front().firstObject))
        return false;
    offsets[1] = writer.at();
    if (!writer.write("1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n"))
        return false;
    offsets[2] = writer.at();
    QByteArray root = "2 0 obj\n<<\n/Type /Pages\n/Kids [";
    for (std::size_t p = 0; p < read.size(); ++p)
        root += ' ' + QByteArray::number(renumber[p][static_cast<std::size_t>(read[p].pages)]) + " 0 R";
    root += "]\n/Count " + QByteArray::number(pageCount) + "\n>>\nendobj\n";
    if (!writer.write(root))
        return false;
    for (std::size_t p = 0; p < read.size(); ++p) {
        const Part& part = read[p];
        for (const auto& [offset, number] : order[p]) {
            offsets[static_cast<std::size_t>(renumber[p][static_cast<std::size_t>(number)])] = writer.at();
            if (!writeObject(writer, *part.data, part.objects[static_cast<std::size_t>(number)], number, renumber[p],
                             number == part.pages ? 2 : 0))
                return false;
        }
    }

    const qint64 xref = writer.at();
    QByteArray table = "xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + 20 * next + 200);
    char entry[32];
    for (qint64 n = 1; n < next; ++n) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets[static_cast<std::size_t>(n)]));
        table += entry;
    }
    table += "trailer\n<<\n/Size " + QByteArray::number(next);
    const Part& head = read.front();
    if (head.info > 0 && renumber[0][static_cast<std::size_t>(head.info)] <= 0)
        return false;
    if (head.info > 0)
        table += "\n/Info " + QByteArray::number(renumber[0][static_cast<std::size_t>(head.info)]) + " 0 R";
    table += "\n/Root 1 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return writer.write(table);
}

}  // namespace ombrelta::gui
