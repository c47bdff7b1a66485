import QtQuick

// A black log-out glyph: an open door frame with an arrow leaving it.
Canvas {
    id: icon

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        const s = Math.min(width, height);
        ctx.reset();
        ctx.translate((width - s) / 2, (height - s) / 2);
        ctx.strokeStyle = "black";
        ctx.fillStyle = "black";
        ctx.lineWidth = Math.max(1, s / 10);
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        // Door frame, open on the right.
        ctx.beginPath();
        ctx.moveTo(s * 0.55, s * 0.15);
        ctx.lineTo(s * 0.15, s * 0.15);
        ctx.lineTo(s * 0.15, s * 0.85);
        ctx.lineTo(s * 0.55, s * 0.85);
        ctx.stroke();
        // Arrow out of the door.
        ctx.beginPath();
        ctx.moveTo(s * 0.38, s * 0.5);
        ctx.lineTo(s * 0.88, s * 0.5);
        ctx.stroke();
        ctx.beginPath();
        ctx.moveTo(s * 0.72, s * 0.32);
        ctx.lineTo(s * 0.9, s * 0.5);
        ctx.lineTo(s * 0.72, s * 0.68);
        ctx.stroke();
    }
}
