#pragma once
#include <QWidget>
#include <vector>

#include "platform/ui/browser_widget.h"
#include "views/image_gallery.h"

namespace corvane {

// The images tab: a browser showing the gallery pages the program writes,
// whose links page through the images, show one in the preview or go to
// the page that uses it.
class ImageGalleryPane : public QWidget {
    Q_OBJECT
public:
    ImageGalleryPane(BrowserWidget* browser, QWidget* parent = nullptr);

    BrowserWidget* browser() const { return browser_; }
    // A new list shows its first page; an empty one writes nothing.
    void setImages(std::vector<GalleryImage> images);
    const std::vector<GalleryImage>& images() const { return images_; }
    void showPage(std::size_t page);
    std::size_t page() const { return page_; }

signals:
    void imageRequested(const QString& address);
    void sourcePageRequested(const QString& imageAddress);
    void statusTextChanged(const QString& text);

private:
    bool linkClicked(const std::string& address);

    BrowserWidget* browser_;
    std::vector<GalleryImage> images_;
    std::size_t page_ = 0;
};

}  // namespace corvane
