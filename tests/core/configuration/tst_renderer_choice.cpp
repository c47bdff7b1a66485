/*
 * Checks when chooseRenderer picks software drawing, given a request and the OpenGL renderer's
 * name. Under Auto the name decides: known software rasterizers, a blank name and no name at all
 * give software. An explicit request wins over the name. Each decision must also give a reason,
 * though its wording is left open.
 */
#include "renderer_choice.h"

#include <QtTest>

using pizarra::chooseRenderer;
using pizarra::RendererRequest;

Q_DECLARE_METATYPE(RendererRequest)
Q_DECLARE_METATYPE(std::optional<QString>)

class TstRendererChoice : public QObject {
    Q_OBJECT
private slots:
    void choice_data() {
        QTest::addColumn<RendererRequest>("request");
        QTest::addColumn<std::optional<QString>>("glRenderer");
        QTest::addColumn<bool>("software");
        const auto Auto = RendererRequest::Auto;
        // Builds the exact type of the column. A bare const char* would enter the row as a
        // QString, which QTest refuses in a std::optional<QString> column.
        const auto some = [](const char* text) {
            return std::optional<QString>(QString::fromLatin1(text));
        };
        QTest::newRow("hardware") << Auto << some("Mesa Intel(R) UHD Graphics 620 (KBL GT2)")
                                  << false;
        QTest::newRow("nvidia") << Auto << some("NVIDIA GeForce GTX 1050/PCIe/SSE2") << false;
        QTest::newRow("llvmpipe") << Auto << some("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << Auto << some("softpipe") << true;
        QTest::newRow("swrast") << Auto << some("Mesa X11 swrast") << true;
        QTest::newRow("windows gdi") << Auto << some("GDI Generic") << true;
        QTest::newRow("windows basic render")
            << Auto << some("Microsoft Basic Render Driver") << true;
        QTest::newRow("no GL") << Auto << std::optional<QString>() << true;
        // The name is present but holds just blanks, which counts the same as the absent name in
        // the row above.
        QTest::newRow("empty renderer") << Auto << some("  ") << true;
        QTest::newRow("forced software on hardware")
            << RendererRequest::Software << some("NVIDIA GeForce GTX 1050") << true;
        // The same name gives software under Auto in the llvmpipe row, so here the request alone
        // makes the difference.
        QTest::newRow("forced OpenGL on llvmpipe")
            << RendererRequest::OpenGl << some("llvmpipe (LLVM 15.0.6, 256 bits)") << false;
        QTest::newRow("forced OpenGL without GL")
            << RendererRequest::OpenGl << std::optional<QString>() << false;
    }
    void choice() {
        QFETCH(RendererRequest, request);
        QFETCH(std::optional<QString>, glRenderer);
        QFETCH(bool, software);
        const auto decision = chooseRenderer(request, glRenderer);
        QCOMPARE(decision.software, software);
        QVERIFY(!decision.reason.isEmpty());
    }
};

QTEST_APPLESS_MAIN(TstRendererChoice)
#include "tst_renderer_choice.moc"
