#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The both-boards view's state: the alternation timer. The view reports its real position (a page
// number, fractional between pages); every tick asks for the other page accordingly.
class LotteryResultsPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY positionChanged)
public:
    explicit LotteryResultsPageState(QObject* parent = nullptr) : QObject(parent) {}

    double position() const { return m_position; }
    void setPosition(double position);

    // Exactly page 0 goes to page 1; anywhere else (page 1, between pages) goes to page 0.
    static int alternationTarget(double position) { return position == 0.0 ? 1 : 0; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void positionChanged();
    void animateToPage(int page);

private:
    void alternationTick();

    double m_position = 0.0;
    QTimer* m_timer = nullptr; // "alternationTimer"
};
