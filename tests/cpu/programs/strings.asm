; Repeated string instructions of every kind a player might use, forward and backward,
; overlapping and not, long and short, in plain memory and into video memory; exits 0.
cpu 8086
org 0
        mov ax, 0013h
        int 10h
        mov ax, 3000h
        mov es, ax
        mov ds, ax
        cld
        xor di, di              ; 1,000 words of 1234h
        mov ax, 1234h
        mov cx, 1000
        rep stosw
        mov si, 0               ; bytes onto themselves one further on: the pattern repeats
        mov di, 1
        mov cx, 100
        rep movsb
        mov si, 2               ; words onto themselves one further on
        mov di, 3
        mov cx, 50
        rep movsw
        mov si, 500             ; bytes one back: a plain shift
        mov di, 499
        mov cx, 1000
        rep movsb
        mov ax, 0A000h          ; words into video memory
        mov es, ax
        xor si, si
        mov di, 100
        mov cx, 500
        rep movsw
        mov ax, 0CD21h          ; bytes into video memory, from CS
        mov di, 2000
        mov cx, 64
        db 2Eh, 0F3h, 0A4h      ; rep movs byte [es:di], [cs:si]
        mov cx, 300
        rep stosb
        std                     ; backward
        mov ax, 3000h
        mov es, ax
        mov si, 1999
        mov di, 2999
        mov cx, 700
        rep movsb
        cld
        mov cx, 5               ; short ones, back to back and before prefixed instructions
        rep stosw
        mov cx, 3
        rep movsb
        rep stosb               ; CX 0: nothing
        mov cx, 2
        rep movsw
        mov cx, 2
        rep stosb
        es mov [di], al
        mov cx, 3
        rep movsb
        aam
        mov cx, 2
        rep movsb
        mov bl, 7
        div bl
        mov ax, 4C00h
        int 21h
