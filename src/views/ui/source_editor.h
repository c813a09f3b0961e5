#pragma once
#include <Qsci/qsciscintilla.h>

#include <cstddef>
#include <string>

class QsciLexer;

namespace corvane {

// The source view's editor: line numbers, line ends and tabs drawn in
// red, a full-width blank as a small box, and the HTML or the style sheet
// highlighting. Positions are byte offsets into the UTF-8 text.
class SourceEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit SourceEditor(QWidget* parent = nullptr);

    void setStyleSheetHighlighting(bool styleSheet);
    bool styleSheetHighlighting() const { return styleSheet_; }

    std::string utf8Text() const;
    void setUtf8Text(const std::string& text);
    void selectBytes(std::size_t begin, std::size_t end);
    std::size_t caretByte() const;
    // Line and column from 1; the column counts characters.
    std::pair<std::size_t, std::size_t> lineAndColumn(std::size_t position) const;
    std::size_t positionAt(const QPoint& point) const;  // nearest byte offset

signals:
    void pointerMoved(std::size_t position);
    void pointerLeft();
    void doubleClicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QsciLexer* htmlLexer_ = nullptr;
    QsciLexer* cssLexer_ = nullptr;
    bool styleSheet_ = false;
};

}  // namespace corvane
