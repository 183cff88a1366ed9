// The reference the program's start-up is measured against: a plain Qt
// window of the program's size with a label and a button.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Reference");
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("A label"));
    auto* button = new QPushButton("A button");
    QObject::connect(button, &QPushButton::clicked, &app, &QApplication::quit);
    layout->addWidget(button);
    window.show();
    return app.exec();
}
