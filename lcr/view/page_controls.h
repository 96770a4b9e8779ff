#pragma once
// The controls of the pages and dialogs, each named by its control id so that the page,
// its tests and the pictures find it as the dialog templates number them.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>
#include <QWidget>

namespace lcr::controls {

inline QString IdName(int id) { return QString::number(id); }

template <class Widget>
Widget *Named(Widget *widget, int id) {
    widget->setObjectName(IdName(id));
    return widget;
}

inline QLineEdit *Edit(QWidget *parent, int id, int maxLength) {
    auto *edit = Named(new QLineEdit(parent), id);
    edit->setMaxLength(maxLength);
    return edit;
}
inline QRadioButton *Radio(QWidget *parent, int id, const QString &text) { return Named(new QRadioButton(text, parent), id); }
inline QCheckBox *Check(QWidget *parent, int id, const QString &text) { return Named(new QCheckBox(text, parent), id); }
inline QLabel *Label(QWidget *parent, int id, const QString &text = {}) { return Named(new QLabel(text, parent), id); }
inline QPushButton *Button(QWidget *parent, int id, const QString &text) { return Named(new QPushButton(text, parent), id); }
inline QSpinBox *Spin(QWidget *parent, int id, int minimum, int maximum) {
    auto *spin = Named(new QSpinBox(parent), id);
    spin->setRange(minimum, maximum);
    return spin;
}

// The control of that id below root, or null.
template <class Widget = QWidget>
Widget *Find(const QWidget *root, int id) {
    return root->findChild<Widget *>(IdName(id));
}

} // namespace lcr::controls
