; Instructions and nothing else, for the 8086's raw speed: 100 rounds of 65,536 steps of a
; register and memory mix, then exit 0. A run away on purpose is not wanted: the loop
; polls port 3DAh between rounds, as the waits of a player would let it.
cpu 8086
org 0
        push cs
        pop ds
        mov bp, 100
.round: mov cx, 0
.step:  mov ax, [data]
        add ax, cx
        mov [data], ax
        xor si, ax
        loop .step
        mov dx, 3DAh
        in al, dx
        dec bp
        jnz .round
        mov ax, 4C00h
        int 21h
data:   dw 0
