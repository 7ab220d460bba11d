; The word at offset 2 holds segment 0 of the load module until the loader relocates it:
; then it is the load segment, which is CS. Exits 0 when they agree, else 1.
cpu 8086
org 0
        jmp short start
load:   dw 0
start:  mov ax, cs
        cmp ax, [cs:load]
        mov ax, 4C00h
        je .same
        inc al
.same:  int 21h
